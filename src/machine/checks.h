#pragma once

#include <array>
#include <ostream>
#include <string>

#include "machine/turing_machine.h"

namespace brickweave {

// The characters that generated tile names use for their own structure; no
// state name or tape symbol may hold one. The order decides which one a
// message names.
inline constexpr std::array<const char*, 5> ReservedCharacters = {"_", ".", "<", ">", "|"};

// The start, accepting and rejecting states must be given and be among the
// states. Throws Fatal with the message of the first that is not.
void CheckSpecialStates(const TuringMachine& machine);

// The whole-definition checks, in order; the first failure prints its
// message on `console` and gives false.
bool CheckDefinition(std::ostream& console, const TuringMachine& machine);

// The reserved-character checks that CheckDefinition applies.
bool CheckAlphabet(std::ostream& console, const TuringMachine& machine);
bool CheckStateNames(std::ostream& console, const TuringMachine& machine);
bool CheckStateName(std::ostream& console, const std::string& name);

// Refuses a tape symbol, listed or used by a transition, whose glues would
// equal the counter glue ~(mark) or a halting glue ACCEPT(mark) or
// REJECT(mark).
bool CheckGlueSymbols(std::ostream& console, const TuringMachine& machine);

// The checks of a loaded definition, as a generation run applies them;
// throws Fatal on the first fault, with the checks' messages already on
// `console`.
void CheckLoadedDefinition(std::ostream& console, const TuringMachine& machine);

// Loads and checks the definition file, as a generation run does; throws Fatal on
// any fault, with the loader's and the checks' messages already on `console`.
TuringMachine LoadCheckedDefinition(std::ostream& console, const std::string& definitionFile);

}  // namespace brickweave
