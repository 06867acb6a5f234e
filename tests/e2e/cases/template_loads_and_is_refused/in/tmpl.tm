/////////////////////////////////////////////////////////////////////////////
//  Turing Machine Specification
//    Assumptions:
//      - the tape is one-way infinite to the right
//      - the input alphabet is {0, 1} and the Turing machine
//        accepts as input the binary representation of each
//        natural number
//      - the Turing machine halts on every input, either in the
//        accepting state or the rejecting state
//      - the TM will begin in the start state with the tape head
//        on the leftmost cell of the tape, which will be the most
//        significant bit of the input binary number
//      - the input alphabet is {0, 1}
//      - the tape alphabet will automatically include {0, 1, _}
//        where the '_' symbol is used to designate blanks
//    Reserved characters:
//      - These symbols are used by Brickweave in generated names and
//        therefore can't appear in the input alphabet or state names:
//          '_', '.', '<', '>', '|'
//    Naming convention:
//      - Brickweave will automatically generate tile names for most
//        tiles as a concatention of four edge labels as follows:
//          <north label>|<east lable>|<south label>|<west label>
/////////////////////////////////////////////////////////////////////////////

//  States:  a comma separated list of state names (e.g. "q0, q1, q2")
States: 

//  Alphabet:  a comma separated list of tape alphabet symbols, excluding "0",
//   "1", and "_" which are included automatically (e.g. "2, 3, 4")
Alphabet: 

//  Start state: the name of the state to be treated as the start state
Start state: 

//  Accepting state:  the name of the state to be treated as the accepting state (e.g. "q5")
Accepting state: 

//  Rejecting state:  the name of the state to be treated as the rejecting state (e.g. "q6")
Rejecting state: 

//  Transitions:  a list of transitions, one per line, in the following form
//    <state>, <input> -> <state>, <output>, <direction: L|R>
//    Example:  q0, 0 -> q1, 1, R
Transitions: (start on next line)


