// accepts the numbers whose binary form holds an even number of 1s
// (0, 3, 5, 6, 9, ...): qe and qo remember the parity of the 1s read so far
States: qe, qo, qa, qr
Alphabet:
Start state: qe
Accepting state: qa
Rejecting state: qr
Transitions:
qe, 0 -> qe, 0, R
qe, 1 -> qo, 1, R
qo, 0 -> qo, 0, R
qo, 1 -> qe, 1, R
qe, _ -> qa, _, R
qo, _ -> qr, _, R
