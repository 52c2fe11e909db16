/*
 * Entries go either into the ring, when due before the horizon kBuckets slots past the cursor, or
 * into the far heap. The cursor only moves forward, and each move pulls in the far entries that
 * the new horizon has reached.
 */
#include "engine/timer_queue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

TimerQueue::TimerQueue()
    : ring_(static_cast<std::size_t>(kBuckets) / kBlockBuckets), busy_(static_cast<std::size_t>(kBuckets / 64)) {}

TimerQueue::Bucket& TimerQueue::bucketAt(std::int64_t slot) {
  const std::size_t index = indexOf(slot);
  std::unique_ptr<Bucket[]>& block = ring_[index / kBlockBuckets];
  if (!block) block = std::make_unique<Bucket[]>(kBlockBuckets);
  return block[index % kBlockBuckets];
}

// Reads the bitmap a word at a time. From index 70 it shifts word 1 right by 6; if nothing is
// left, it skips 58 slots to index 128.
std::int64_t TimerQueue::nextBusy(std::int64_t from, std::int64_t to) const {
  for (std::int64_t slot = from; slot < to;) {
    const std::size_t index = indexOf(slot);
    const std::uint64_t word = busy_[index >> 6] >> (index & 63);
    if (word != 0) return std::min(to, slot + std::countr_zero(word));
    slot += 64 - static_cast<std::int64_t>(index & 63);
  }
  return to;
}

std::int64_t TimerQueue::slotOf(double due) const {
  // Only called for times inside the ring or just past it; clamp the rest.
  constexpr auto kFar = std::numeric_limits<std::int64_t>::max() / 2;
  const double slot = std::floor(due / kBucketSeconds);
  // The negated tests also catch NaN, which could not be cast to an integer.
  if (!(slot < static_cast<double>(kFar))) return kFar;
  if (!(slot > static_cast<double>(-kFar))) return -kFar;
  return static_cast<std::int64_t>(slot);
}

void TimerQueue::push(Entry entry) {
  // A wait of no defined length never ends.
  if (std::isnan(entry.due)) entry.due = std::numeric_limits<double>::infinity();
  place(std::move(entry));
}

void TimerQueue::place(Entry entry) {
  // With the cursor at 0 the horizon is 16 s: an entry due at exactly 16.0 goes to the heap. An
  // infinite due time stays there.
  if (entry.due >= slotStart(cursor_ + kBuckets)) {
    far_.push_back(std::move(entry));
    std::push_heap(far_.begin(), far_.end(), Later{});
    return;
  }
  // Anything due before the cursor's bucket belongs to it: it is the next to fire.
  const std::int64_t slot = std::max(cursor_, slotOf(entry.due));
  bucketAt(slot).items.push_back(std::move(entry));
  markBusy(slot);
  ++inRing_;
}

void TimerQueue::advanceTo(std::int64_t slot) {
  if (slot <= cursor_) return;
  cursor_ = slot;
  pullNear();
}

void TimerQueue::pullNear() {
  const double horizon = slotStart(cursor_ + kBuckets);
  // The exact opposite of the test in place, so a popped entry lands in the ring and not back in
  // the heap.
  while (!far_.empty() && far_.front().due < horizon) {
    std::pop_heap(far_.begin(), far_.end(), Later{});
    Entry entry = std::move(far_.back());
    far_.pop_back();
    place(std::move(entry));
  }
}

}  // namespace engine
