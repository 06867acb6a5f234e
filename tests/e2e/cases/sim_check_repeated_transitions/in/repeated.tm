States: q0, q1, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> q0, 0, R
q0, 1 -> q0, 1, R
q0, _ -> q1, _, L
q1, 1 -> qa, 1, R
q1, 0 -> qr, 0, R
q0, 1 -> q0, 1, r
q1, 0 -> qr, 0, R, L
q1, 1, 0 -> qa, 1, R
