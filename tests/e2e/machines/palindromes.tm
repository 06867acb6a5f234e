// accepts the numbers whose binary form is a palindrome (0, 1, 3, 5, 7, 9, 15,
// ...): s crosses out the leftmost bit that is left, c0 or c1 carries it to the
// right end, e0 or e1 compares it with the rightmost bit that is left and
// crosses that out too, and b walks back to the leftmost x
States: s, c0, c1, e0, e1, b, qa, qr
Alphabet: x
Start state: s
Accepting state: qa
Rejecting state: qr
Transitions:
s, 0 -> c0, x, R
s, 1 -> c1, x, R
s, x -> qa, x, R
c0, 0 -> c0, 0, R
c0, 1 -> c0, 1, R
c0, x -> e0, x, L
c0, _ -> e0, _, L
c1, 0 -> c1, 0, R
c1, 1 -> c1, 1, R
c1, x -> e1, x, L
c1, _ -> e1, _, L
e0, 0 -> b, x, L
e0, 1 -> qr, 1, R
e0, x -> qa, x, R
e1, 1 -> b, x, L
e1, 0 -> qr, 0, R
e1, x -> qa, x, R
b, 0 -> b, 0, L
b, 1 -> b, 1, L
b, x -> s, x, R
