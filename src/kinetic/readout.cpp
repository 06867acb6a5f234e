/*
 * Decides when result tiles count as read and how each value came out. LookAtResults refreshes the
 * readings using a hold time such as ReadHoldTime gives, and OutcomeOf judges one reading against
 * the expected answer.
 */
#include "kinetic/readout.h"

#include <cmath>

namespace brickweave {

double ReadHoldTime(const KineticSystem& system) {
  return kHoldLifetimes * std::exp(2 * system.gse) / system.k;
}

bool LookAtResults(const KineticView& view, const std::vector<ResultSite>& sites, double holdTime,
                   std::vector<ValueReading>& readings) {
  readings.resize(sites.size());
  bool all = true;
  bool any = false;
  const double now = view.Time();
  for (std::size_t n = 0; n < sites.size(); ++n) {
    ValueReading& reading = readings[n];
    if (!sites[n].known) {
      reading = {};
      all = false;
      continue;
    }
    any = true;
    reading.tile = view.Cell(sites[n].row, sites[n].column);
    reading.read =
        reading.tile != 0 && now - view.PlacedAt(sites[n].row, sites[n].column) >= holdTime;
    all &= reading.read;
  }
  // An unknown site has already made `all` false; `any` is what keeps an empty list of sites from
  // returning true.
  return all && any;
}

ValueOutcome OutcomeOf(const ValueReading& reading, TileAnswer expected,
                       const std::vector<TileAnswer>& answerOfTile) {
  // A tile number beyond the table counts as not reached, which keeps the lookup below in range.
  if (!reading.read || reading.tile >= answerOfTile.size()) return ValueOutcome::kNotReached;
  if (expected != TileAnswer::kAccept && expected != TileAnswer::kReject) {
    return ValueOutcome::kNotReached;
  }
  return answerOfTile[reading.tile] == expected ? ValueOutcome::kRight : ValueOutcome::kWrong;
}

}  // namespace brickweave
