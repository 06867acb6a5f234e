// accepts the multiples of three (0, 3, 6, 9, ...), reading the bits from the
// most significant one: r0, r1 and r2 hold the value read so far modulo three
States: r0, r1, r2, qa, qr
Alphabet:
Start state: r0
Accepting state: qa
Rejecting state: qr
Transitions:
r0, 0 -> r0, 0, R
r0, 1 -> r1, 1, R
r1, 0 -> r2, 0, R
r1, 1 -> r0, 1, R
r2, 0 -> r1, 0, R
r2, 1 -> r2, 1, R
r0, _ -> qa, _, R
r1, _ -> qr, _, R
r2, _ -> qr, _, R
