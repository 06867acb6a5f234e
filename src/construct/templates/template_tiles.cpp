#include "construct/templates/template_tiles.h"

#include "construct/tile_rows.h"

namespace brickweave {
namespace {

// A cell that keeps its symbol while a signal passes through it sideways.
Tile SymbolTemplate(const std::string& symbol, const char* signal) {
  return MakeTile(symbol, {symbol, 1}, {signal, 1}, {symbol, 1}, {signal, 1});
}

// The cell the head of t enters, holding the symbol that u reads. The north
// glue (strength 2) is the head label that u's departure template takes, or
// the halting glue when the machine halts in its next step from here.
Tile ArrivalTemplate(const Transition& t, const Transition& u, const TransitionIndex& index) {
  std::string head = HeadLabel(t.to, u.read);
  std::string north(HaltGlueOr(index.FirstHalt(t.to, u.read), head));
  std::string from = HeadLabel(t.from, t.read);
  if (t.dir == kMoveLeft) {
    return MakeTile(std::move(head), {std::move(north), 2}, {std::move(from), 1}, {u.read, 1},
                    {"<", 1});
  }
  return MakeTile(std::move(head), {std::move(north), 2}, {">", 1}, {u.read, 1},
                  {std::move(from), 1});
}

// The cell where t is applied: the head arrives from below (strength 2), the
// written symbol goes up and the head leaves on the side of the move.
Tile DepartureTemplate(const Transition& t) {
  std::string head = HeadLabel(t.from, t.read);
  if (t.dir == kMoveLeft) {
    return MakeTile(t.write, {t.write, 1}, {">", 1}, {head, 2}, {head, 1});
  }
  return MakeTile(t.write, {t.write, 1}, {head, 1}, {head, 2}, {"<", 1});
}

}  // namespace

std::string HeadLabel(std::string_view state, std::string_view symbol) {
  std::string label;
  label.reserve(state.size() + symbol.size() + 3);
  label += '[';
  label += state;
  label += "],";
  label += symbol;
  return label;
}

void AppendSymbolTemplates(const TuringMachine& machine, TileList& templateTiles) {
  // Two per symbol, the "<" kind first.
  for (const std::string& symbol : machine.tapeAlphabet) {
    templateTiles.push_back(SymbolTemplate(symbol, "<"));
    templateTiles.push_back(SymbolTemplate(symbol, ">"));
  }
}

void AppendTransitionTemplates(const TuringMachine& machine, const TransitionIndex& index,
                               std::size_t first, std::size_t last, TileList& templateTiles) {
  // Per transition: one arrival template per transition leaving its to-state
  // (itself included when it loops), then its departure template.
  for (std::size_t i = first; i < last; ++i) {
    const Transition& t = machine.transitions[i];
    for (const Transition* u : index.Leaving(t.to)) {
      templateTiles.push_back(ArrivalTemplate(t, *u, index));
    }
    templateTiles.push_back(DepartureTemplate(t));
  }
}

void BuildTemplateTiles(const TuringMachine& machine, TileList& templateTiles) {
  const TransitionIndex index(machine);
  std::size_t count = 2 * machine.tapeAlphabet.size() + machine.transitions.size();
  for (const Transition& t : machine.transitions) count += index.Leaving(t.to).size();
  templateTiles.reserve(templateTiles.size() + count);
  AppendSymbolTemplates(machine, templateTiles);
  AppendTransitionTemplates(machine, index, 0, machine.transitions.size(), templateTiles);
}

}  // namespace brickweave
