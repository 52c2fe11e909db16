/*
 * Ties a behaviour, a key and a callable to a scheduler item that can share ownership of itself,
 * with timing fields Behaviour reaches as a friend.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/behaviour.h"
#include "engine/scheduler.h"

namespace engine {

// One pending delayed call of a behaviour.
class InvokeRecord final : public ScheduledItem, public std::enable_shared_from_this<InvokeRecord> {
 public:
  InvokeRecord(Behaviour& owner, InvokeKey key, std::function<void()> call, double rate)
      : owner_(&owner), key_(key), call_(std::move(call)), rate_(rate) {}

  void fire() override;
  // Only the ticket moves; the callable and owner stay in place.
  void cancel() { ++ticket; }
  const InvokeKey& key() const { return key_; }

 private:
  Behaviour* owner_;
  InvokeKey key_;
  std::function<void()> call_;
  double rate_;
  double due_ = 0.0;
  friend class Behaviour;
};

}  // namespace engine
