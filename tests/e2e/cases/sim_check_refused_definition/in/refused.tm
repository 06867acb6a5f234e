States: q0, qa, qr
Start state: q0
Acepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> qa, 0, R
