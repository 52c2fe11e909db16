#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/scheduler.h"

namespace engine {

class Behaviour;
class SequenceState;

// A timed sequence: a coroutine started on a behaviour with startSequence().
// Write them as member functions (or free functions taking arguments by
// value); a capturing lambda would leave its captures behind.
class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// The running state of one started sequence, owned by its behaviour.
class SequenceState final : public ScheduledItem, public std::enable_shared_from_this<SequenceState> {
 public:
  SequenceState(Behaviour& owner, std::string name, Sequence::Handle handle);
  ~SequenceState() override;

  void fire() override { resume(); }
  void resume();
  void stop();
  bool finished() const { return finished_; }
  const std::string& name() const { return name_; }
  Behaviour& owner() const { return *owner_; }

  void waitOn(WaitClock clock, double seconds);
  void waitNextFrame();
  void waitUntil(std::function<bool()> predicate);

 private:
  void finish();

  Behaviour* owner_;
  std::string name_;
  Sequence::Handle handle_;
  bool resuming_ = false;
  bool stopRequested_ = false;
  bool finished_ = false;
};

// What startSequence() returns; reads as not running once the sequence ends
// or is stopped.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<SequenceState> state) : state_(std::move(state)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->finished();
  }
  explicit operator bool() const { return running(); }
  std::shared_ptr<SequenceState> state() const { return state_.lock(); }

 private:
  std::weak_ptr<SequenceState> state_;
};

namespace detail {
struct TimedWait {
  WaitClock clock;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().state->waitOn(clock, seconds); }
  void await_resume() const noexcept {}
};
struct FrameWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().state->waitNextFrame(); }
  void await_resume() const noexcept {}
};
struct PredicateWait {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().state->waitUntil(std::move(predicate)); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: stops at time scale 0. A wait of 0 resumes on the next frame.
inline detail::TimedWait waitSeconds(double seconds) { return {WaitClock::Game, seconds}; }
// Real time: runs on while the game is paused.
inline detail::TimedWait waitRealtime(double seconds) { return {WaitClock::Real, seconds}; }
inline detail::FrameWait nextFrame() { return {}; }
// Checked once per frame from the next frame on.
inline detail::PredicateWait waitUntil(std::function<bool()> predicate) {
  return {std::move(predicate)};
}

}  // namespace engine
