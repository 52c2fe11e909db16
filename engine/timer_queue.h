#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ScheduledItem;

// Timed entries of one clock, in a calendar queue: a ring of one-millisecond
// buckets covering the next few seconds, and a heap for anything further out
// that moves into the ring as the clock gets near. Pushing and firing cost
// the same whatever the number waiting. Entries due in the same bucket fire
// in the order they were scheduled; buckets fire in time order.
class TimerQueue {
 public:
  struct Entry {
    double due;
    std::uint64_t order;
    std::uint64_t ticket;
    std::shared_ptr<ScheduledItem> item;
  };

  TimerQueue();

  void push(Entry entry);
  // Calls fire(entry) for every entry due at or before `limit`. Entries
  // pushed meanwhile must be due after `limit`; they wait.
  template <class F>
  void popDue(double limit, F&& fire);
  std::size_t size() const { return inRing_ + far_.size(); }

 private:
  static constexpr double kBucketSeconds = 1.0 / 1024.0;
  static constexpr std::int64_t kBuckets = 16384;  // 16 s ahead
  static_assert((kBuckets & (kBuckets - 1)) == 0 && kBuckets % 64 == 0);

  struct Bucket {
    std::vector<Entry> items;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };

  // The ring is made a block of buckets at a time, when an entry first lands
  // in it: a queue whose entries keep near each other touches a few pages,
  // not all the ring's.
  static constexpr std::size_t kBlockBuckets = 256;
  static_assert(kBuckets % kBlockBuckets == 0);

  // kBuckets is a power of two: the mask is the slot modulo kBuckets, negative slots too.
  static std::size_t indexOf(std::int64_t slot) { return static_cast<std::size_t>(slot & (kBuckets - 1)); }
  // Only for a bucket that holds entries, or is about to.
  Bucket& bucketAt(std::int64_t slot);
  bool isBusy(std::int64_t slot) const { return (busy_[indexOf(slot) >> 6] >> (indexOf(slot) & 63)) & 1; }
  // A bit per bucket, set while it holds entries, so a clock moving many
  // empty buckets on passes them a word at a time.
  void markBusy(std::int64_t slot) { busy_[indexOf(slot) >> 6] |= std::uint64_t{1} << (indexOf(slot) & 63); }
  void markIdle(std::int64_t slot) { busy_[indexOf(slot) >> 6] &= ~(std::uint64_t{1} << (indexOf(slot) & 63)); }
  // The first slot from `from` on, before `to`, whose bucket holds entries; `to` when none does.
  std::int64_t nextBusy(std::int64_t from, std::int64_t to) const;
  double slotStart(std::int64_t slot) const { return static_cast<double>(slot) * kBucketSeconds; }
  void place(Entry entry);
  void advanceTo(std::int64_t slot);
  void pullNear();
  std::int64_t slotOf(double due) const;

  std::vector<std::unique_ptr<Bucket[]>> ring_;  // blocks of kBlockBuckets
  std::vector<std::uint64_t> busy_;
  std::vector<Entry> far_;  // a heap by (due, order)
  std::int64_t cursor_ = 0;  // the bucket holding the earliest ring entries
  std::size_t inRing_ = 0;
};

template <class F>
void TimerQueue::popDue(double limit, F&& fire) {
  if (size() == 0) return;
  const std::int64_t last = slotOf(limit);
  while (true) {
    if (inRing_ == 0) {
      // Nothing near: jump straight to the earliest far entry's bucket.
      if (far_.empty() || far_.front().due > limit) return;
      advanceTo(slotOf(far_.front().due));
      continue;
    }
    if (cursor_ < last) {
      if (!isBusy(cursor_)) {
        // Empty buckets are passed in one step: nothing fires in them, and
        // what the far heap hands the ring meanwhile lands a ring ahead of
        // them, in the buckets and order it lands in one bucket at a time.
        advanceTo(nextBusy(cursor_ + 1, last));
        continue;
      }
      Bucket& bucket = bucketAt(cursor_);
      // The whole bucket lies before the limit. Index loop: firing may push
      // later entries, into this bucket's vector among others.
      for (std::size_t i = 0; i < bucket.items.size(); ++i) {
        Entry entry = std::move(bucket.items[i]);
        --inRing_;
        fire(entry);
      }
      bucket.items.clear();
      markIdle(cursor_);
      advanceTo(cursor_ + 1);
      continue;
    }
    // The bucket the limit falls in: fire what is due, keep the rest in order.
    if (!isBusy(cursor_)) return;
    Bucket& bucket = bucketAt(cursor_);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < bucket.items.size(); ++i) {
      if (bucket.items[i].due <= limit) {
        Entry entry = std::move(bucket.items[i]);
        --inRing_;
        fire(entry);
      } else {
        if (keep != i) bucket.items[keep] = std::move(bucket.items[i]);
        ++keep;
      }
    }
    bucket.items.resize(keep);
    if (keep == 0) markIdle(cursor_);
    return;
  }
}

}  // namespace engine
