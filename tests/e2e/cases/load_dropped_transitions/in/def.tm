States: q0, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> qr, 0, R
q0, 1 -> qa, 1, R
q0, _ -> qa, _, Right
q0 -> qa, _, R
q0 -> qa, _
