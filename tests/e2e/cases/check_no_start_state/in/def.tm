States: q0, qa, qr
Alphabet:
Start state:   
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> qr, 0, R
q0, 1 -> qa, 1, R
