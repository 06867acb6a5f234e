// two transitions for q0 on 0: the tile set is not directed
States: q0, q1, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> q0, 0, R
q0, 0 -> q0, 1, R
q0, 1 -> qa, 1, R
q0, _ -> qr, _, R
