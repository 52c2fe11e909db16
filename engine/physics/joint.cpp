/*
 * Enters a joint in the current runtime's physics world on enable and takes it out on disable or
 * destruction.
 */
#include "engine/physics/joint.h"

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

Joint::~Joint() {
  // Null if the joint was never enabled, so there is nothing to remove.
  if (world_) world_->impl().removeJoint(*this);
}

void Joint::onEnable() {
  world_ = &PhysicsWorld::of(Runtime::current());
  world_->impl().addJoint(*this);
}

void Joint::onDisable() {
  if (world_) world_->impl().removeJoint(*this);
}

bool Joint::isFormed() const { return state_ && state_->constraint; }

}  // namespace engine
