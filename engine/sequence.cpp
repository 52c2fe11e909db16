/*
 * Runs a coroutine in steps. A wait inside it queues its state with the scheduler, which later
 * fires the state and so resumes the coroutine up to its next wait, its end or an exception. The
 * coroutine frame has one owner at a time: the Sequence until release(), then the state built from
 * that handle.
 */
#include "engine/sequence.h"

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

SequenceState::SequenceState(Behaviour& owner, std::string name, Sequence::Handle handle)
    : owner_(&owner), name_(std::move(name)), handle_(handle) {
  // The wait types find this state through the promise, so the link must be set before the first
  // resume.
  handle_.promise().state = this;
}

SequenceState::~SequenceState() {
  if (handle_) handle_.destroy();
}

void SequenceState::resume() {
  if (finished_) return;
  resuming_ = true;
  handle_.resume();
  resuming_ = false;
  if (auto error = handle_.promise().error) {
    handle_.promise().error = nullptr;
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    Runtime::current().reportException(*owner_, "sequence '" + name_ + "'", what);
    finish();
    return;
  }
  if (handle_.done() || stopRequested_) finish();
}

void SequenceState::stop() {
  if (finished_) return;
  if (resuming_) {
    // Still on this sequence's own stack: end it once it suspends.
    stopRequested_ = true;
    return;
  }
  finish();
}

void SequenceState::finish() {
  if (finished_) return;
  finished_ = true;
  // Entries still queued in the scheduler hold the old ticket and are now skipped.
  ++ticket;
  handle_.destroy();
  handle_ = {};
  // Forgetting may drop the owner's reference; this one keeps the object alive until the call
  // returns.
  auto keepAlive = shared_from_this();
  owner_->forget(this);
}

void SequenceState::waitOn(WaitClock clock, double seconds) {
  Scheduler& s = Runtime::current().scheduler();
  s.at(clock, s.now(clock) + seconds, shared_from_this());
}

void SequenceState::waitNextFrame() { Runtime::current().scheduler().nextFrame(shared_from_this()); }

void SequenceState::waitUntil(std::function<bool()> predicate) {
  Runtime::current().scheduler().until(std::move(predicate), shared_from_this());
}

}  // namespace engine
