#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace brickweave {

// The definition file text of a synthetic machine with `states` working
// states q0000 ... (names of one width, four digits or more) plus the
// accepting state qa and the rejecting state qr, and `symbols` tape symbols:
// "0", "1", extra symbols a2 ... and the blank "_" (with two symbols, "0" and
// "1"; the loader still adds a blank, which no transition reads). It has one
// transition for every working state and symbol, states x symbols in all:
// reading the last symbol halts (in qa from even states, in qr from odd ones)
// and moves left; every other symbol leads right to a successor spread over
// the working states, so with a blank the machine halts on every input.
// Throws Fatal when `states` is below 1 or `symbols` below 2.
std::string SyntheticDefinition(std::int32_t states, std::int32_t symbols);

// The make_machine program on its arguments (the program name first):
// "STATES SYMBOLS [FILE]" writes the definition to FILE, or to `console`
// when no file is given. The text is loaded and checked like any definition
// before it is written. Prints the usage or the fault on `errors` and returns
// 1 on bad arguments, a definition that fails the checks or a write error.
int MakeMachineMain(const std::vector<std::string>& argv, std::ostream& console,
                    std::ostream& errors);

}  // namespace brickweave
