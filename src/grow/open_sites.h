#pragma once

// The open sites of the abstract model's growth (growth_engine.h), in the
// two orders it takes them in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "grow/site_fits.h"

namespace brickweave::engine {

// An open site with the tile types that fit it when it was found: the site's
// block, so that taking it up needs no search, the number of its fit (with
// kCompeting and kWatched) and the cell it takes.
template <typename Grid>
struct Site {
  typename Grid::Block* block;
  std::uint32_t fit;
  std::uint16_t index;  // of the site's cell in its block, which tells where it is
  typename Grid::Cell cell;
};

// First come first served, level by level: the sites of the level being
// taken, in one array, and those of the next level, queued in another as
// they are found; when a level is taken, the next one takes its array.
template <typename Site>
class SiteQueue {
 public:
  // Its sites come in the order they are queued, so the ones coming up are
  // known and their cells may be fetched ahead, at most kAhead sites ahead.
  static constexpr bool kInOrder = true;
  static constexpr std::size_t kAhead = 64;

  SiteQueue() : now_(kFirst + kAhead), next_(kFirst + kAhead) {
    take_ = end_ = now_.data();
    put_ = next_.data();
    room_ = put_ + kFirst;
  }
  // Takes up the next level when this one is taken.
  bool Empty() { return take_ == end_ && !Turn(); }
  // Sites taken and queued so far: the queue's sites of a level, found by
  // the level before, lie between two values of Tail().
  std::uint64_t Head() const { return taken_ + static_cast<std::uint64_t>(take_ - now_.data()); }
  std::uint64_t Tail() const { return queued_ + static_cast<std::uint64_t>(put_ - next_.data()); }
  // Makes room for `more` pushes. A site placed queues at most four sites,
  // which the queue has room for without this while it is taken in order
  // (Empty() before each Pop()).
  void Reserve(std::uint64_t more) {
    if (more > static_cast<std::uint64_t>(room_ - put_)) [[unlikely]]
      Grow(more);
  }
  void Push(const Site& site) { *put_++ = site; }
  // After Empty() was false.
  Site Pop() { return *take_++; }
  // The slot of the site that Pop() will return `ahead` calls from now (at
  // most kAhead), in this level or the next; it holds an older site or none
  // when the queue is shorter: only for fetching cells ahead, which may miss.
  const Site& Upcoming(std::size_t ahead) const {
    const std::size_t left = static_cast<std::size_t>(end_ - take_);
    return ahead < left ? take_[ahead] : next_.data()[ahead - left];
  }
  // Calls use(site) for every site still queued, in this level and the next.
  template <typename Use>
  void ForEach(Use&& use) const {
    for (const Site* site = take_; site != end_; ++site) use(*site);
    for (const Site* site = next_.data(); site != put_; ++site) use(*site);
  }

 private:
  static constexpr std::size_t kFirst = 1024;
  // The next level becomes the one taken; false when it has no sites.
  bool Turn() {
    if (put_ == next_.data()) return false;
    taken_ += static_cast<std::uint64_t>(end_ - now_.data());
    queued_ += static_cast<std::uint64_t>(put_ - next_.data());
    end_ = put_;
    now_.swap(next_);
    take_ = now_.data();
    const std::size_t most = 4 * static_cast<std::size_t>(end_ - take_);
    if (next_.size() - kAhead < most) next_.resize(most + kAhead);
    put_ = next_.data();
    room_ = put_ + (next_.size() - kAhead);
    return true;
  }
  __attribute__((noinline)) void Grow(std::uint64_t more) {
    const std::size_t queued = static_cast<std::size_t>(put_ - next_.data());
    std::size_t size = next_.size() - kAhead;
    while (queued + more > size) size *= 2;
    next_.resize(size + kAhead);
    put_ = next_.data() + queued;
    room_ = next_.data() + size;
  }
  // The level being taken, from take_ to end_ in now_; the next level, up
  // to put_ in next_, which has room for sites up to room_. Each array
  // holds kAhead sites more than it takes, so that Upcoming stays in it.
  std::vector<Site> now_;
  std::vector<Site> next_;
  Site* take_;
  Site* end_;
  Site* put_;
  Site* room_;
  std::uint64_t taken_ = 0;   // sites in the levels before now_'s
  std::uint64_t queued_ = 0;  // sites in the levels before next_'s
};

// Open sites drawn at random (splitmix64), for checking that the result does
// not depend on the order of attachment.
template <typename Site>
class RandomSites {
 public:
  static constexpr bool kInOrder = false;
  explicit RandomSites(std::uint64_t seed) : state_(seed) {}
  bool Empty() const { return sites_.empty(); }
  void Reserve(std::uint64_t) {}
  std::uint64_t Head() const { return 0; }
  std::uint64_t Tail() const { return 1; }
  void Push(const Site& site) { sites_.push_back(site); }
  Site Pop() {
    const std::size_t i = Next() % sites_.size();
    const Site site = sites_[i];
    sites_[i] = sites_.back();
    sites_.pop_back();
    return site;
  }
  template <typename Use>
  void ForEach(Use&& use) const {
    for (const Site& site : sites_) use(site);
  }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
  std::vector<Site> sites_;
};

}  // namespace brickweave::engine
