// halts on its first step, moving left, on the input 0 (accepted); otherwise
// steps right onto the second cell and rejects 1 and every value whose
// second bit is 1, or steps back left onto the first cell and accepts
States: s, b, c, yes, no
Alphabet:
Start state: s
Accepting state: yes
Rejecting state: no
Transitions:
s, 0 -> yes, 0, L
s, 1 -> b, 1, R
b, 0 -> c, 0, L
b, 1 -> no, 1, L
b, _ -> no, _, L
c, 1 -> yes, 1, R
