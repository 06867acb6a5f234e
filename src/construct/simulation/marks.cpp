#include "construct/simulation/marks.h"

#include "tiles/labels.h"

namespace brickweave {
namespace {

// counterMarks is leadMarks, then bitMarks, then the blanks; the tile set
// relies on the three tables agreeing.
constexpr bool TablesAgree() {
  std::size_t i = 0;
  for (std::string_view mark : leadMarks) {
    if (counterMarks[i++] != mark) return false;
  }
  for (std::string_view mark : bitMarks) {
    if (counterMarks[i++] != mark) return false;
  }
  return counterMarks[i] == "_" && counterMarks[i + 1] == "_*" && i + 2 == counterMarks.size();
}
static_assert(TablesAgree());

}  // namespace

bool IsStarMark(std::string_view mark) { return mark.find('*') != std::string_view::npos; }

std::string MarkBit(std::string_view mark) { return IntToString(GetCounterBit(mark)); }

}  // namespace brickweave
