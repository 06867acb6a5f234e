States: q0, q1, qa, q0
Alphabet: x, x
Start state: q0
Accepting state: qa
Rejecting state: qa
Halting state: qa
Transitions:
q0, 0 -> q0, 0, R
q0, 1 -> q0, 1, R
q0, _ -> q1, _, L
q1, 1 -> qa, 1, R
q1, 0 -> qa, x, R
