States: q0, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Transitions:
q0, 0 -> qr, 0, R
q0, 1 -> qa, 1, R
