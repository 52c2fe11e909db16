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
  for (auto& record : invokes_) record->cancel();
  auto sequences = sequences_;
  for (auto& s : sequences) s->stop();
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
    due_ += rate_;
    Runtime::current().scheduler().at(WaitClock::Game, due_, self);
  } else {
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
  invokes_.push_back(record);
  s.at(WaitClock::Game, record->due_, record);
}

void Behaviour::cancel(const InvokeKey& key) {
  std::erase_if(invokes_, [&](const std::shared_ptr<InvokeRecord>& r) {
    if (!(r->key() == key)) return false;
    r->cancel();
    return true;
  });
}

void Behaviour::cancelInvoke() {
  for (auto& r : invokes_) r->cancel();
  invokes_.clear();
}

bool Behaviour::invoking(const InvokeKey& key) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const std::shared_ptr<InvokeRecord>& r) { return r->key() == key; });
}

bool Behaviour::isInvoking() const { return !invokes_.empty(); }

void Behaviour::forget(const InvokeRecord* record) {
  std::erase_if(invokes_, [&](const std::shared_ptr<InvokeRecord>& r) { return r.get() == record; });
}

SequenceHandle Behaviour::startSequence(Sequence sequence) {
  return startSequence(std::string(), std::move(sequence));
}

SequenceHandle Behaviour::startSequence(std::string name, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return {};
  if (!gameObject().activeInHierarchy()) {
    handle.destroy();
    Log::error("sequence '" + name + "' of " + typeName() + " could not start: '" + this->name() +
               "' is inactive");
    return {};
  }
  auto state = std::make_shared<SequenceState>(*this, std::move(name), handle);
  sequences_.push_back(state);
  state->resume();
  return SequenceHandle(state);
}

void Behaviour::stopSequence(const SequenceHandle& handle) {
  if (auto s = handle.state(); s && &s->owner() == this) s->stop();
}

void Behaviour::stopSequence(std::string_view name) {
  auto sequences = sequences_;
  for (auto& s : sequences) {
    if (s->name() == name) s->stop();
  }
}

void Behaviour::stopAllSequences() {
  auto sequences = sequences_;
  for (auto& s : sequences) s->stop();
}

void Behaviour::forget(const SequenceState* state) {
  std::erase_if(sequences_,
                [&](const std::shared_ptr<SequenceState>& s) { return s.get() == state; });
}

}  // namespace engine
