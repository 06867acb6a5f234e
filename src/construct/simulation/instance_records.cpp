#include "construct/simulation/instance_records.h"

#include <array>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>

#include "construct/simulation/marks.h"
#include "construct/templates/transition_index.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

// A mark as an instance carries it, "(" + mark + ")", and the latest earlier
// mark of the same length: a record for this mark is a copy of that one's
// with the marks overwritten, while a mark of a new length moves the bytes
// after each mark and is put together from the first record.
struct WrappedMark {
  std::array<char, 8> text{};
  std::size_t size = 0;
  int sameSize = -1;
};

constexpr std::array<WrappedMark, counterMarks.size()> kMarks = [] {
  std::array<WrappedMark, counterMarks.size()> marks{};
  for (std::size_t i = 0; i < counterMarks.size(); ++i) {
    const std::string_view mark = counterMarks[i];
    marks[i].text[0] = '(';
    for (std::size_t c = 0; c < mark.size(); ++c) marks[i].text[c + 1] = mark[c];
    marks[i].text[mark.size() + 1] = ')';
    marks[i].size = mark.size() + 2;
    for (std::size_t j = 0; j < i; ++j) {
      if (counterMarks[j].size() == mark.size()) marks[i].sameSize = static_cast<int>(j);
    }
  }
  return marks;
}();
static_assert(kMarks[0].sameSize == -1, "the first record is put together from its pieces");

// The mark is on the label and on two glues, each glue twice: in the
// default name and on its own line.
constexpr std::size_t kMarksPerRecord = 5;

constexpr std::size_t MarkBytes() {
  std::size_t bytes = 0;
  for (const WrappedMark& mark : kMarks) bytes += mark.size;
  return bytes;
}

// A record's bytes besides its glues and label, with room for strengths of
// any width.
constexpr std::size_t kRecordFrame = 116 + 4 * 11;

class Cursor {
 public:
  explicit Cursor(char* at) : at_(at) {}
  char* At() const { return at_; }
  void Put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Put(char c) { *at_++ = c; }
  void PutStrength(std::int32_t strength) {
    if (strength >= 0 && strength <= 9) {
      Put(static_cast<char>('0' + strength));
    } else {
      Put(IntToString(strength));
    }
  }

 private:
  char* at_;
};

// Room past the end that CopyWithin may overwrite.
constexpr std::size_t kCopySlack = 16;

// Copies `size` bytes in 16-byte steps, which the compiler turns into a few
// vector moves instead of a call: reads up to 15 bytes past the end of the
// source and overwrites as many past the end of the destination. Both lie in
// one piece's text, the source wholly before the destination.
inline void CopyWithin(char* to, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; i += kCopySlack) std::memcpy(to + i, from + i, kCopySlack);
}

// The first record of a template, where its marks stand, and where each
// record so far starts. Without its marks a record is the same for every
// mark, and so is where each mark stands in it.
struct RecordsOfTemplate {
  const char* first;
  std::size_t firstSize;
  std::array<std::size_t, kMarksPerRecord> holes;
  std::array<std::size_t, kMarksPerRecord> bareHoles;
  std::size_t bareSize;
  std::array<const char*, counterMarks.size()> starts;
};

// Writes the record for mark m at `at` and returns its end. The mark is a
// constant here, so every copy of a mark is a fixed-size move.
template <std::size_t m>
char* PutRecord(char* at, RecordsOfTemplate& records) {
  constexpr WrappedMark kMark = kMarks[m];
  records.starts[m] = at;
  if constexpr (kMark.sameSize >= 0) {
    // Only the mark's inside differs from the earlier record's.
    const std::size_t size = records.bareSize + kMarksPerRecord * kMark.size;
    CopyWithin(at, records.starts[kMark.sameSize], size);
    for (std::size_t k = 0; k < kMarksPerRecord; ++k) {
      std::memcpy(at + records.bareHoles[k] + k * kMark.size + 1, kMark.text.data() + 1,
                  kMark.size - 2);
    }
    return at + size;
  } else {
    // A mark of a new length moves what follows it: the record is put
    // together from the pieces of the first record between its marks.
    std::size_t from = 0;
    for (std::size_t k = 0; k < kMarksPerRecord; ++k) {
      const std::size_t piece = records.holes[k] - from;
      CopyWithin(at, records.first + from, piece);
      at += piece;
      std::memcpy(at, kMark.text.data(), kMark.size);
      at += kMark.size;
      from = records.holes[k] + kMarks[0].size;
    }
    const std::size_t piece = records.firstSize - from;
    CopyWithin(at, records.first + from, piece);
    return at + piece;
  }
}

template <std::size_t... m>
char* PutRecords(char* at, RecordsOfTemplate& records, std::index_sequence<m...>) {
  ((at = PutRecord<m + 1>(at, records)), ...);
  return at;
}

}  // namespace

InstanceRecords::InstanceRecords(const TuringMachine& machine, bool rotate)
    : machine_(machine), rotate_(rotate) {
  // Everything a template needs is found here, once per transition, so that
  // making the records looks nothing up by name. This runs before the first
  // piece, so it keeps to one hash per state name met, and numbers the
  // accepting and the rejecting state first: whether a transition halts is
  // then a comparison of numbers.
  const std::vector<Transition>& transitions = machine.transitions;
  std::unordered_map<std::string_view, std::uint32_t> states;
  states.reserve(machine.states.size() + 2);
  auto stateOf = [&states](std::string_view name) {
    return states.try_emplace(name, static_cast<std::uint32_t>(states.size())).first->second;
  };
  const std::uint32_t accepting = stateOf(machine.acceptingState);
  const std::uint32_t rejecting = stateOf(machine.rejectingState);
  std::vector<std::uint32_t> fromStates(transitions.size());
  toStates_.resize(transitions.size());
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const Transition& t = transitions[i];
    // The transitions of a state mostly stand together.
    const bool sameFrom = i > 0 && t.from == transitions[i - 1].from;
    fromStates[i] = sameFrom ? fromStates[i - 1] : stateOf(t.from);
    toStates_[i] = stateOf(t.to);
  }
  GroupLeaving(fromStates, states.size());
  FormatHeads();

  // An arrival template for t and a transition u leaving t's to-state holds
  // u's head, and halts where the machine halts from u's state and symbol.
  const auto haltOf = [&](std::uint32_t u) {
    return HaltOfTaking(toStates_[u] == accepting, toStates_[u] == rejecting);
  };
  halts_.resize(transitions.size());
  const std::span<const std::uint32_t> leaving(leaving_);
  for (std::size_t s = 0; s < states.size(); ++s) {
    DecideFirstHalts(leaving.subspan(leavingStarts_[s], leavingStarts_[s + 1] - leavingStarts_[s]),
                     transitions, haltOf, halts_);
  }
}

void InstanceRecords::GroupLeaving(const std::vector<std::uint32_t>& fromStates,
                                   std::size_t states) {
  leavingStarts_.assign(states + 1, 0);
  for (const std::uint32_t state : fromStates) ++leavingStarts_[state + 1];
  for (std::size_t s = 0; s < states; ++s) leavingStarts_[s + 1] += leavingStarts_[s];
  leaving_.resize(fromStates.size());
  std::vector<std::uint32_t> filled(leavingStarts_.begin(), leavingStarts_.end() - 1);
  for (std::size_t i = 0; i < fromStates.size(); ++i) {
    leaving_[filled[fromStates[i]]++] = static_cast<std::uint32_t>(i);
  }
}

void InstanceRecords::FormatHeads() {
  std::size_t headBytes = 0;
  for (const Transition& t : machine_.transitions) headBytes += t.from.size() + t.read.size() + 3;
  headText_.resize(headBytes);
  heads_.reserve(machine_.transitions.size());
  Cursor head(headText_.data());
  for (const Transition& t : machine_.transitions) {
    const char* const at = head.At();
    head.Put('[');
    head.Put(t.from);
    head.Put("],");
    head.Put(t.read);
    heads_.emplace_back(at, static_cast<std::size_t>(head.At() - at));
  }
}

void InstanceRecords::AppendSymbolRecords(PieceText& out) const {
  for (const std::string& symbol : machine_.tapeAlphabet) {
    for (const std::string_view signal : {"<", ">"}) {
      AppendTemplate(symbol, {symbol, 1}, {signal, 1}, {symbol, 1}, {signal, 1}, out);
    }
  }
}

void InstanceRecords::AppendTransitionRecords(std::size_t first, std::size_t last,
                                              PieceText& out) const {
  const Transition* const transitions = machine_.transitions.data();
  for (std::size_t i = first; i < last; ++i) {
    const Transition& t = transitions[i];
    const std::string_view from = heads_[i];
    const bool left = t.dir == kMoveLeft;
    const std::size_t state = toStates_[i];
    for (std::size_t k = leavingStarts_[state]; k < leavingStarts_[state + 1]; ++k) {
      const std::size_t next = leaving_[k];
      const Side north{NorthOf(next), 2};
      const Side south{transitions[next].read, 1};
      if (left) {
        AppendTemplate(heads_[next], north, {from, 1}, south, {"<", 1}, out);
      } else {
        AppendTemplate(heads_[next], north, {">", 1}, south, {from, 1}, out);
      }
    }
    if (left) {
      AppendTemplate(t.write, {t.write, 1}, {">", 1}, {from, 2}, {from, 1}, out);
    } else {
      AppendTemplate(t.write, {t.write, 1}, {from, 1}, {from, 2}, {"<", 1}, out);
    }
  }
}

void InstanceRecords::AppendTemplate(std::string_view label, Side north, Side east, Side south,
                                     Side west, PieceText& out) const {
  // Turned by 270 degrees, each side moves one place counterclockwise, and
  // the marked vertical glues lie east and west.
  const std::array<Side, 4> sides =
      rotate_ ? std::array{east, south, west, north} : std::array{north, east, south, west};
  const std::array<bool, 4> marked = {!rotate_, rotate_, !rotate_, rotate_};
  std::size_t textBytes = label.size();
  for (const Side& side : sides) textBytes += 2 * side.glue.size();
  char* const first = out.Room(counterMarks.size() * (kRecordFrame + textBytes) +
                               kMarksPerRecord * MarkBytes() + kCopySlack);

  // The first record, with the first mark, written out in full; where each
  // mark stands is kept.
  const WrappedMark& firstMark = kMarks[0];
  const std::string_view firstMarkText(firstMark.text.data(), firstMark.size);
  std::array<std::size_t, kMarksPerRecord> holes{};
  std::size_t hole = 0;
  Cursor cursor(first);
  auto putMark = [&] {
    holes[hole++] = static_cast<std::size_t>(cursor.At() - first);
    cursor.Put(firstMarkText);
  };
  cursor.Put("TILENAME ");
  for (int i = 0; i < 4; ++i) {
    if (i > 0) cursor.Put('|');
    cursor.Put(sides[i].glue);
    if (marked[i]) putMark();
  }
  cursor.Put("\nLABEL ");
  cursor.Put(label);
  putMark();
  static constexpr std::array<std::string_view, 4> kBinds = {"\nNORTHBIND ", "\nEASTBIND ",
                                                             "\nSOUTHBIND ", "\nWESTBIND "};
  for (int i = 0; i < 4; ++i) {
    cursor.Put(kBinds[i]);
    cursor.PutStrength(sides[i].strength);
  }
  static constexpr std::array<std::string_view, 4> kLabels = {"\nNORTHLABEL ", "\nEASTLABEL ",
                                                              "\nSOUTHLABEL ", "\nWESTLABEL "};
  for (int i = 0; i < 4; ++i) {
    cursor.Put(kLabels[i]);
    cursor.Put(sides[i].glue);
    if (marked[i]) putMark();
  }
  cursor.Put("\nCREATE\n\n");
  const std::size_t firstSize = static_cast<std::size_t>(cursor.At() - first);

  // The other ten, each from an earlier record.
  RecordsOfTemplate records{
      first, firstSize, holes, {}, firstSize - kMarksPerRecord * kMarks[0].size, {}};
  for (std::size_t k = 0; k < kMarksPerRecord; ++k) {
    records.bareHoles[k] = holes[k] - k * kMarks[0].size;
  }
  records.starts[0] = first;
  cursor = Cursor(PutRecords(cursor.At(), records, std::make_index_sequence<kMarks.size() - 1>()));
  out.Extend(cursor.At());
}

}  // namespace brickweave
