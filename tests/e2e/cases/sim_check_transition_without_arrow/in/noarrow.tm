States: q0, qa, qr
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> qa, 0, R
q0, 1, qr, 1, R
