#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brickweave {

// Head moves as the definition file spells them.
inline constexpr std::int32_t kMoveLeft = 0;
inline constexpr std::int32_t kMoveRight = 1;

// One line of the transition table: in state `from` reading `read`, write
// `write`, move by `dir` and enter `to`.
struct Transition {
  std::string from;
  std::string read;
  std::string to;
  std::string write;
  // kMoveRight, kMoveLeft, or -1 when the direction text was not R, r, L or l.
  std::int32_t dir = -1;
};

// A single-tape machine as its definition file describes it. Names and
// symbols are compared as whole strings, byte for byte.
struct TuringMachine {
  std::vector<std::string> states;
  std::vector<std::string> tapeAlphabet;
  std::string startState;
  std::string haltingState;  // read from the file, used by nothing
  std::string acceptingState;
  std::string rejectingState;
  std::vector<Transition> transitions;
};

}  // namespace brickweave
