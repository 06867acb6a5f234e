// palindromes, typed in a hurry
States: q0, q1, qa, qr
Alphabt: a, b
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> q1, 0, R
q0, 1 -> q2, 1, R
q0, _ -> qa, _, Right
q1, 0 -> q1, 0, R
q1, 1 -> qr, 1, R
q1, _ -> qa, _, L
