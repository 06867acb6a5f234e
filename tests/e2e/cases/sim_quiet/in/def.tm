// two transitions for q0 on 1, a written symbol outside the alphabet, and a
// state that cannot read the blank
States: q0, q1, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> q1, y, R
q0, 1 -> qa, 1, R
q0, 1 -> qr, 1, R
q1, 0 -> qa, 0, R
