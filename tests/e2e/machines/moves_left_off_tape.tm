// faulty on purpose: meant to accept the numbers whose second-lowest bit is 1
// (2, 3, 6, 7, 10, ...) by stepping back twice from the end of the input, but
// on the one-bit inputs 0 and 1 the second step back moves left off the tape;
// the tile set has no tile for that move, so its assembly stalls at 0
States: q0, q1, q2, qa, qr
Alphabet:
Start state: q0
Accepting state: qa
Rejecting state: qr
Transitions:
q0, 0 -> q0, 0, R
q0, 1 -> q0, 1, R
q0, _ -> q1, _, L
q1, 0 -> q2, 0, L
q1, 1 -> q2, 1, L
q2, 0 -> qr, 0, R
q2, 1 -> qa, 1, R
