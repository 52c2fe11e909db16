/*
 * Enters a wheel in the physics world on enable, takes it out on disable or destruction, and
 * reports the tyre's pose.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/transform.h"

namespace engine {

WheelCollider::~WheelCollider() {
  // Null until the first onEnable(), so a wheel that was never enabled skips this.
  if (world_) world_->impl().removeWheel(*this);
}

void WheelCollider::onEnable() {
  world_ = &PhysicsWorld::of(Runtime::current());
  world_->impl().addWheel(*this);
}

void WheelCollider::onDisable() {
  if (world_) world_->impl().removeWheel(*this);
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
  if (simulated_) {
    // While posed_ is true the stored pose is returned as it is, so repeated calls skip this work.
    if (!posed_) world_->impl().poseWheel(*this);
    position = posePosition_;
    rotation = poseRotation_;
    return;
  }
  position = transform().position();
  rotation = transform().rotation();
}

}  // namespace engine
