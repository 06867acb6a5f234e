States: q0, q1, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
# run to the end of the input
q0, 0 -> q0, 0, R
q0, 1 -> q0, 1, R
q0, _ -> q1, _, L
    // the last bit decides
q1, 1 -> qa, 1, R
q1, 0 -> qR, 0, R
