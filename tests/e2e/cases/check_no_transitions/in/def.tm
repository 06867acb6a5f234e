States: q0, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
