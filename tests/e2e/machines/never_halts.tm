// faulty on purpose: accepts the even numbers and rejects the numbers whose
// binary form ends in 01, but never halts on the numbers that end in 11 (3, 7,
// 11, ...): z runs right over the blank tape forever, so the assembly for 3
// keeps growing and no later value is ever computed
States: s, a, b, c, z, qa, qr
Alphabet:
Start state: s
Accepting state: qa
Rejecting state: qr
Transitions:
s, 0 -> a, 0, R
s, 1 -> b, 1, R
a, 0 -> a, 0, R
a, 1 -> b, 1, R
b, 0 -> a, 0, R
b, 1 -> c, 1, R
c, 0 -> a, 0, R
c, 1 -> c, 1, R
a, _ -> qa, _, R
b, _ -> qr, _, R
c, _ -> z, _, R
z, _ -> z, _, R
