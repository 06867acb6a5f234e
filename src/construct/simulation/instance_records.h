#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "construct/templates/template_tiles.h"
#include "machine/turing_machine.h"
#include "support/in_order.h"

namespace brickweave {

// Writes the records of a machine's template instances straight from its
// transitions, without a Tile per template or per instance: instances are
// most of a large tile set, so this is the generator's hot path. The text is
// the one that BuildTemplateTiles, InstantiateTemplates, the rotation pass
// and Tile::Write give, each record followed by its empty line.
//
// The eleven records of a template differ only in the mark on its label and
// its two vertical glues, so a record is an earlier record's bytes with the
// marks put in; the names and glues a template is made of are formatted once
// per transition, not per template.
class InstanceRecords {
 public:
  // Holds views into `machine`, which must outlive it and stay unchanged.
  // `rotate` turns every record by 270 degrees.
  InstanceRecords(const TuringMachine& machine, bool rotate);

  // The templates of transition i: one arrival template per transition
  // leaving its to-state, then its departure template.
  std::size_t TemplatesOf(std::size_t transition) const {
    const std::size_t state = toStates_[transition];
    return leavingStarts_[state + 1] - leavingStarts_[state] + 1;
  }

  // Appends the records of the symbol templates' instances (two templates
  // per tape symbol).
  void AppendSymbolRecords(PieceText& out) const;

  // Appends the records of the instances of the templates of transitions
  // first to last - 1, in the order of the tile set.
  void AppendTransitionRecords(std::size_t first, std::size_t last, PieceText& out) const;

 private:
  struct Side {
    std::string_view glue;
    std::int32_t strength;
  };

  // The eleven records of one template, given its sides as built.
  void AppendTemplate(std::string_view label, Side north, Side east, Side south, Side west,
                      PieceText& out) const;

  // Steps of the constructor: leaving_ and leavingStarts_ from the
  // from-state number of each transition; the head labels.
  void GroupLeaving(const std::vector<std::uint32_t>& fromStates, std::size_t states);
  void FormatHeads();

  // The north glue of the arrival templates that lead to transition i.
  std::string_view NorthOf(std::size_t i) const { return HaltGlueOr(halts_[i], heads_[i]); }

  const TuringMachine& machine_;
  const bool rotate_;
  // State and transition numbers take 32 bits, half the pages to fill
  // before the first piece: a definition with more transitions than that
  // would not fit in memory to begin with.
  //
  // Per transition: the head label "[from],read" (a view into headText_),
  // whether the machine halts there (then the arrival templates that lead
  // to it carry the halting glue north instead of its head label), and the
  // number of its to-state.
  std::string headText_;
  std::vector<std::string_view> heads_;
  std::vector<Halt> halts_;
  std::vector<std::uint32_t> toStates_;
  // The transitions leaving state s, in stored order:
  // leaving_[leavingStarts_[s]] to leaving_[leavingStarts_[s + 1] - 1].
  std::vector<std::uint32_t> leaving_;
  std::vector<std::uint32_t> leavingStarts_;
};

}  // namespace brickweave
