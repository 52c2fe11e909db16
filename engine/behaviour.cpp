/*
 * Manages a behaviour's delayed calls and sequences, and reports changes of its enabled flag to
 * the lifecycle. A delayed call is a shared record, listed here for queries and cancelling and
 * handed to the scheduler for firing. Both lists sit in a block made on first use, so a null
 * timed_ means nothing was ever started.
 */
#include "engine/behaviour.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/invoke_record_internal.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

Behaviour::~Behaviour() {
  // Normally emptied by the lifecycle before destruction; this covers objects
  // torn down with the runtime itself.
  if (!timed_) return;
  for (auto& record : timed_->invokes) record->cancel();
  auto sequences = timed_->sequences;
  // The loop runs over a copy, so it stays valid if stopping a sequence takes it off the list
  // through forget().
  for (auto& s : sequences) s->stop();
}

Behaviour::Timed& Behaviour::timed() {
  if (!timed_) timed_ = std::make_unique<Timed>();
  return *timed_;
}

std::size_t Behaviour::runningSequences() const { return timed_ ? timed_->sequences.size() : 0; }

bool Behaviour::unseen(Pass pass) {
  if (!Runtime::currentIsUnseen()) return false;
  markDefault(pass);
  return true;
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Runtime::hasCurrent()) Runtime::current().lifecycle().enabledChanged(*this);
}

void InvokeRecord::fire() {
  // A repeating call is rescheduled before it runs, so cancelling from inside
  // the call wins.
  auto self = shared_from_this();
  if (rate_ > 0.0) {
    // Counts on from the planned time, not the current one, so late frames add no drift: due at
    // 2.0 with rate 0.5, it is next due at 2.5 even if it fired at 2.1.
    due_ += rate_;
    Runtime::current().scheduler().at(WaitClock::Game, due_, self);
  } else {
    // Off the list before the call runs, so isInvoking() inside it no longer counts this one. The
    // local self keeps the record alive until the call returns.
    owner_->forget(this);
  }
  Runtime::current().guard(*owner_, "delayed call", call_);
}

void Behaviour::schedule(const InvokeKey& key, std::function<void()> call, double seconds,
                         double rate) {
  if (rate < 0.0) {
    Log::error("invokeRepeating on " + typeName() + " of '" + name() +
               "' needs a positive repeat rate");
    return;
  }
  auto record = std::make_shared<InvokeRecord>(*this, key, std::move(call), rate);
  Scheduler& s = Runtime::current().scheduler();
  record->due_ = s.now(WaitClock::Game) + std::max(0.0, seconds);
  timed().invokes.push_back(record);
  s.at(WaitClock::Game, record->due_, record);
}

void Behaviour::cancel(const InvokeKey& key) {
  if (!timed_) return;
  std::erase_if(timed_->invokes, [&](const std::shared_ptr<InvokeRecord>& r) {
    if (!(r->key() == key)) return false;
    // Erasing alone would not reach the scheduler, which was handed the record too.
    r->cancel();
    return true;
  });
}

void Behaviour::cancelInvoke() {
  if (!timed_) return;
  for (auto& r : timed_->invokes) r->cancel();
  timed_->invokes.clear();
}

bool Behaviour::invoking(const InvokeKey& key) const {
  if (!timed_) return false;
  return std::any_of(timed_->invokes.begin(), timed_->invokes.end(),
                     [&](const std::shared_ptr<InvokeRecord>& r) { return r->key() == key; });
}

bool Behaviour::isInvoking() const { return timed_ && !timed_->invokes.empty(); }

void Behaviour::forget(const InvokeRecord* record) {
  if (!timed_) return;
  // Matches the record itself, not its key, so other pending calls of the same method stay.
  std::erase_if(timed_->invokes, [&](const std::shared_ptr<InvokeRecord>& r) { return r.get() == record; });
}

SequenceHandle Behaviour::startSequence(Sequence sequence) {
  return startSequence(std::string(), std::move(sequence));
}

SequenceHandle Behaviour::startSequence(std::string name, Sequence sequence) {
  // The handle is now this function's to deal with: it is either destroyed or given to a
  // SequenceState.
  Sequence::Handle handle = sequence.release();
  if (!handle) return {};
  if (!gameObject().activeInHierarchy()) {
    handle.destroy();
    Log::error("sequence '" + name + "' of " + typeName() + " could not start: '" + this->name() +
               "' is inactive");
    return {};
  }
  auto state = std::make_shared<SequenceState>(*this, std::move(name), handle);
  // Listed before the first run, so a forget() during resume() finds it.
  timed().sequences.push_back(state);
  state->resume();
  return SequenceHandle(state);
}

void Behaviour::stopSequence(const SequenceHandle& handle) {
  // A handle from another behaviour is ignored.
  if (auto s = handle.state(); s && &s->owner() == this) s->stop();
}

void Behaviour::stopSequence(std::string_view name) {
  if (!timed_) return;
  auto sequences = timed_->sequences;
  for (auto& s : sequences) {
    if (s->name() == name) s->stop();
  }
}

void Behaviour::stopAllSequences() {
  if (!timed_) return;
  auto sequences = timed_->sequences;
  for (auto& s : sequences) s->stop();
}

void Behaviour::forget(const SequenceState* state) {
  if (!timed_) return;
  std::erase_if(timed_->sequences,
                [&](const std::shared_ptr<SequenceState>& s) { return s.get() == state; });
}

}  // namespace engine
