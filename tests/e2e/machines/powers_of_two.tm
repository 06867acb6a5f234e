// accepts the powers of two (1, 2, 4, 8, ...): a leading 1 followed by 0s only;
// 0 is rejected
States: q0, q1, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> qr, 0, R
q0, 1 -> q1, 1, R
q1, 0 -> q1, 0, R
q1, 1 -> qr, 1, R
q1, _ -> qa, _, R
