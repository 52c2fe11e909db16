#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/timer_queue.h"

namespace engine {

// Something that waits in the scheduler: a delayed call or a timed sequence.
// Bumping `ticket` cancels every entry scheduled before, without searching.
class ScheduledItem {
 public:
  virtual ~ScheduledItem() = default;
  virtual void fire() = 0;
  std::uint64_t ticket = 0;
};

enum class WaitClock { Game, Real };

// Timer queues for delayed calls and sequence waits. Waiting items cost
// nothing per frame except those polling a predicate; waking costs the same
// whatever the number waiting.
class Scheduler {
 public:
  // Fires on the first later frame at which the clock has reached `due`.
  void at(WaitClock clock, double due, std::shared_ptr<ScheduledItem> item);
  void nextFrame(std::shared_ptr<ScheduledItem> item);
  void until(std::function<bool()> predicate, std::shared_ptr<ScheduledItem> item);

  void beginFrame(std::uint64_t frame, double gameNow, double realNow);
  // Fires everything due this frame. Items scheduled while running wait for a
  // later frame.
  void run();

  double now(WaitClock clock) const { return clock == WaitClock::Game ? gameNow_ : realNow_; }
  std::size_t waiting() const;

 private:
  struct Entry {
    double due;
    std::uint64_t order;
    std::uint64_t frame;
    std::uint64_t ticket;
    std::shared_ptr<ScheduledItem> item;
  };
  struct Poll {
    std::function<bool()> predicate;
    std::uint64_t frame;
    std::uint64_t ticket;
    std::shared_ptr<ScheduledItem> item;
  };
  void runTimers(TimerQueue& timers, double now);
  static void fire(const std::shared_ptr<ScheduledItem>& item, std::uint64_t ticket);

  TimerQueue game_;
  TimerQueue real_;
  std::vector<Entry> next_;
  std::vector<Poll> polls_;
  std::uint64_t order_ = 0;
  std::uint64_t frame_ = 0;
  double gameNow_ = 0.0;
  double realNow_ = 0.0;
};

}  // namespace engine
