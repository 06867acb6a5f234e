#include "construct/templates/transition_index.h"

#include <gtest/gtest.h>

#include "construct/tile_checks_test_util.h"

namespace brickweave {
namespace {

using testing::MakeMachine;
using testing::MakeTransition;

// The halt of a state reading a symbol: the first halting transition for
// the pair decides (the last, for LastHalt), whether the state has a few
// halting transitions, compared symbol by symbol, or more than eight, found
// through a table. Symbols a0 to a9 hold one pattern each, the pattern of
// each symbol given by its index modulo 5.
TEST(TransitionIndexTest, FirstAndLastHaltingTransitionOfAPair) {
  struct Pattern {
    const char* name;
    std::vector<const char*> toStates;  // of the pair's transitions, in stored order
    Halt first;
    Halt last;
  };
  const Pattern patterns[] = {
      {"reject then accept", {"qr", "qa"}, Halt::kReject, Halt::kAccept},
      {"accept then reject", {"qa", "qr"}, Halt::kAccept, Halt::kReject},
      {"running, then reject", {"qs", "qr"}, Halt::kReject, Halt::kReject},
      {"running only", {"qs"}, Halt::kNone, Halt::kNone},
      {"accept alone", {"qa"}, Halt::kAccept, Halt::kAccept},
  };
  for (const std::size_t symbols : {std::size_t{5}, std::size_t{10}}) {
    std::vector<std::string> alphabet;
    std::vector<Transition> transitions;
    for (std::size_t s = 0; s < symbols; ++s) alphabet.push_back("a" + std::to_string(s));
    // The pairs' transitions interleaved, so that stored order within a
    // pair is not order within the state.
    for (std::size_t k = 0; k < 2; ++k) {
      for (std::size_t s = 0; s < symbols; ++s) {
        const Pattern& p = patterns[s % 5];
        if (k < p.toStates.size()) {
          transitions.push_back(
              MakeTransition("qs", alphabet[s].c_str(), p.toStates[k], alphabet[s].c_str(), 'R'));
        }
      }
    }
    const TuringMachine machine = MakeMachine(alphabet, "qs", "qa", "qr", transitions);
    const TransitionIndex index(machine);
    for (std::size_t s = 0; s < symbols; ++s) {
      const Pattern& p = patterns[s % 5];
      SCOPED_TRACE(std::to_string(symbols) + " symbols, " + alphabet[s] + ": " + p.name);
      EXPECT_EQ(index.FirstHalt("qs", alphabet[s]), p.first);
      EXPECT_EQ(index.LastHalt("qs", alphabet[s]), p.last);
    }
    EXPECT_EQ(index.FirstHalt("qs", "b"), Halt::kNone);
    EXPECT_EQ(index.FirstHalt("qt", "a0"), Halt::kNone);
  }
}

}  // namespace
}  // namespace brickweave
