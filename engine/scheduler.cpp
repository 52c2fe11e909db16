#include "engine/scheduler.h"

namespace engine {

namespace {
// Game time is a sum of float-ish frame steps; a wait of exactly one second
// must not miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Scheduler::at(WaitClock clock, double due, std::shared_ptr<ScheduledItem> item) {
  const std::uint64_t ticket = item->ticket;
  if (due <= now(clock) + kTimeEpsilon) {
    next_.push_back(Entry{due, order_++, frame_, ticket, std::move(item)});
    return;
  }
  TimerQueue& timers = clock == WaitClock::Game ? game_ : real_;
  timers.push(TimerQueue::Entry{due, order_++, ticket, std::move(item)});
}

void Scheduler::nextFrame(std::shared_ptr<ScheduledItem> item) {
  const std::uint64_t ticket = item->ticket;
  next_.push_back(Entry{0.0, order_++, frame_, ticket, std::move(item)});
}

void Scheduler::until(std::function<bool()> predicate, std::shared_ptr<ScheduledItem> item) {
  const std::uint64_t ticket = item->ticket;
  polls_.push_back(Poll{std::move(predicate), frame_, ticket, std::move(item)});
}

void Scheduler::beginFrame(std::uint64_t frame, double gameNow, double realNow) {
  frame_ = frame;
  gameNow_ = gameNow;
  realNow_ = realNow;
}

void Scheduler::fire(const std::shared_ptr<ScheduledItem>& item, std::uint64_t ticket) {
  if (item->ticket == ticket) item->fire();
}

void Scheduler::runTimers(TimerQueue& timers, double now) {
  // Entries pushed while firing are due after now (or go to next_), so this ends.
  timers.popDue(now + kTimeEpsilon,
                [](TimerQueue::Entry& entry) { fire(entry.item, entry.ticket); });
}

void Scheduler::run() {
  runTimers(game_, gameNow_);
  runTimers(real_, realNow_);

  std::vector<Entry> next;
  next.swap(next_);
  for (auto& entry : next) {
    if (entry.frame < frame_) {
      fire(entry.item, entry.ticket);
    } else {
      next_.push_back(std::move(entry));
    }
  }

  // Polls are kept in place; only those that fire or went stale move. Waits
  // begun while firing land in polls_ and join after the survivors.
  std::vector<Poll> polls;
  polls.swap(polls_);
  std::size_t keep = 0;
  for (std::size_t i = 0; i < polls.size(); ++i) {
    Poll& poll = polls[i];
    if (poll.item->ticket != poll.ticket) continue;
    if (poll.frame < frame_ && poll.predicate()) {
      poll.item->fire();
      continue;
    }
    if (keep != i) polls[keep] = std::move(poll);
    ++keep;
  }
  polls.resize(keep);
  for (auto& poll : polls_) polls.push_back(std::move(poll));
  polls_.swap(polls);
}

std::size_t Scheduler::waiting() const {
  return game_.size() + real_.size() + next_.size() + polls_.size();
}

}  // namespace engine
