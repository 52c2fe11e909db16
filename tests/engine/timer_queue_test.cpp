#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scheduler.h"
#include "engine/timer_queue.h"

namespace {

using engine::ScheduledItem;
using engine::TimerQueue;

struct Mark : ScheduledItem {
  explicit Mark(int id) : id(id) {}
  void fire() override {}
  int id;
};

class TimerQueueTest : public ::testing::Test {
 protected:
  void add(double due, int id) {
    queue.push(TimerQueue::Entry{due, order++, 0, std::make_shared<Mark>(id)});
  }
  std::vector<int> popUntil(double limit) {
    std::vector<int> fired;
    queue.popDue(limit, [&](TimerQueue::Entry& e) {
      fired.push_back(static_cast<Mark&>(*e.item).id);
    });
    return fired;
  }
  TimerQueue queue;
  std::uint64_t order = 0;
};

TEST_F(TimerQueueTest, FiresInTimeOrderOnlyWhenDueNearAndFar) {
  add(0.5, 5);
  add(0.3, 3);
  add(30.0, 30);  // beyond the ring: waits in the far heap
  add(20.0, 20);
  add(0.30001, 4);  // same millisecond as 3: scheduling order
  EXPECT_EQ(popUntil(0.2), std::vector<int>{});
  EXPECT_EQ(popUntil(0.31), (std::vector<int>{3, 4}));
  EXPECT_EQ(popUntil(19.9), std::vector<int>{5});
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(popUntil(1000.0), (std::vector<int>{20, 30}));
  EXPECT_EQ(queue.size(), 0u);
}

TEST_F(TimerQueueTest, EntriesPushedWhileFiringWaitForTheirTime) {
  add(0.1, 1);
  std::vector<int> fired;
  queue.popDue(0.2, [&](TimerQueue::Entry& e) {
    const int id = static_cast<Mark&>(*e.item).id;
    fired.push_back(id);
    if (id == 1) add(0.2005, 2);  // same bucket as the limit, but later
  });
  EXPECT_EQ(fired, std::vector<int>{1});
  EXPECT_EQ(popUntil(0.2004), std::vector<int>{});
  EXPECT_EQ(popUntil(0.201), std::vector<int>{2});
}

TEST_F(TimerQueueTest, AJumpFarAheadFiresEverythingInOrderAndNanNeverFires) {
  add(std::nan(""), 99);
  add(std::numeric_limits<double>::infinity(), 98);
  for (int i = 9; i >= 0; --i) add(i * 3.0 + 1.0, i);  // spans ring and far heap
  add(-1.0, -1);  // already past: first
  std::vector<int> expected{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(popUntil(1e12), expected);
  EXPECT_EQ(queue.size(), 2u);
  add(1e12 + 0.5, 7);
  EXPECT_EQ(popUntil(1e12 + 1.0), std::vector<int>{7});
}

// A clock moving on a frame at a time over sparse timers, near and far,
// passes many empty buckets per frame: each frame fires exactly the timers
// due by then, bucket after bucket, and none twice or never.
TEST_F(TimerQueueTest, SparseTimersFireExactlyWhenDueAsTheClockMovesFrameByFrame) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> when(0.0, 40.0);
  std::map<int, double> due;
  for (int id = 0; id < 300; ++id) due[id] = when(random);
  // Either side of the ring's wrap and of a word of buckets.
  for (double at : {16.0 - 1e-4, 16.0, 16.0 + 1e-3, 63.0 / 1024.0, 64.0 / 1024.0, 65.0 / 1024.0}) {
    due[static_cast<int>(due.size())] = at;
  }
  for (const auto& [id, at] : due) add(at, id);
  const auto bucket = [](double t) { return std::floor(t * 1024.0); };
  double lastBucket = -1.0;
  std::size_t firedCount = 0;
  for (int frame = 1; frame <= 45 * 60; ++frame) {
    const double now = frame / 60.0;
    std::vector<int> expected;
    for (const auto& [id, at] : due) {
      if (at <= now && at > (frame - 1) / 60.0) expected.push_back(id);
    }
    std::vector<int> fired = popUntil(now);
    for (int id : fired) {
      EXPECT_GE(bucket(due[id]), lastBucket) << "timer " << id << " fired after a later bucket";
      lastBucket = bucket(due[id]);
    }
    firedCount += fired.size();
    std::sort(fired.begin(), fired.end());
    ASSERT_EQ(fired, expected) << "at " << now << " s";
  }
  EXPECT_EQ(firedCount, due.size());
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
