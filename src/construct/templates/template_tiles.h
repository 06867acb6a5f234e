#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "construct/templates/transition_index.h"
#include "machine/turing_machine.h"
#include "tiles/tile.h"

namespace brickweave {

// First construction phase: appends to `templateTiles` two symbol templates
// per tape symbol, then for each transition its arrival templates and its
// departure template.
void BuildTemplateTiles(const TuringMachine& machine, TileList& templateTiles);

// The two pieces of BuildTemplateTiles, for callers that make the templates
// a few transitions at a time: the symbol templates, and the templates of
// transitions first to last - 1 (indices into machine.transitions; `index`
// is the machine's).
void AppendSymbolTemplates(const TuringMachine& machine, TileList& templateTiles);
void AppendTransitionTemplates(const TuringMachine& machine, const TransitionIndex& index,
                               std::size_t first, std::size_t last, TileList& templateTiles);

// The head of `state` over `symbol`: "[" + state + "]," + symbol.
std::string HeadLabel(std::string_view state, std::string_view symbol);

// "ACCEPT" or "REJECT"; the head label `otherwise` when the machine does not
// halt.
inline std::string_view HaltGlueOr(Halt halt, std::string_view otherwise) {
  switch (halt) {
    case Halt::kAccept:
      return "ACCEPT";
    case Halt::kReject:
      return "REJECT";
    case Halt::kNone:
      break;
  }
  return otherwise;
}

}  // namespace brickweave
