#pragma once

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Entry;
struct WorldImpl;
}  // namespace physics_detail

// A raycast-suspension wheel of the nearest rigid body up the hierarchy. Its
// object's position is the top of the suspension; the wheel hangs below it
// along the body's down axis. The fields are read at every fixed step, so a
// vehicle controller sets the torques and the steer angle in fixedUpdate().
class WheelCollider final : public Behaviour {
 public:
  ~WheelCollider() override;

  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  // Per wheel, newtons per metre and newton-seconds per metre.
  float suspensionSpring = 35000.0f;
  float suspensionDamper = 4500.0f;
  // Grip as a friction coefficient against the suspension load.
  float friction = 1.2f;
  // Lower is steadier: how much of the sideways grip tips the body over.
  float rollInfluence = 0.1f;
  // Newton-metres; the drive force at the tyre is motorTorque / radius. A
  // braking wheel is not driven.
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  // Degrees, positive to the right.
  float steerAngle = 0.0f;
  // An anti-roll bar to the wheel across the axle: newtons per metre that
  // this wheel's suspension is compressed more than the partner's.
  Ref<WheelCollider> antiRollPartner;
  float antiRollStiffness = 0.0f;

  bool isGrounded() const { return grounded_; }
  // Revolutions per minute, positive rolling forward.
  float rpm() const { return rpm_; }
  // How far the tyre slides over the ground: 0 gripping .. 1 fully sliding.
  float slide() const { return slide_; }
  // Metres the spring is compressed from its full extension (0 in the air).
  float compression() const { return compression_; }
  // The ground's normal under the tyre (straight up in the air).
  glm::vec3 groundNormal() const { return groundNormal_; }
  // Where the tyre is now, for the visual wheel; the transform's own pose
  // before the wheel has been simulated.
  void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
  Rigidbody* attachedRigidbody() const { return owner_; }

  void onEnable() final;
  void onDisable() final;

 private:
  friend struct physics_detail::WorldImpl;

  PhysicsWorld* world_ = nullptr;
  Rigidbody* owner_ = nullptr;
  physics_detail::Entry* listed_ = nullptr;  // the body whose wheel list holds it
  std::size_t slot_ = ~std::size_t{0};
  std::size_t pendingSlot_ = ~std::size_t{0};
  bool grounded_ = false;
  bool simulated_ = false;
  float rpm_ = 0.0f;
  float slide_ = 0.0f;
  float compression_ = 0.0f;
  glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
  // The tyre's pose is worked out when first asked after a step, from what
  // the step left: the suspension's length, the steering and the spin.
  float poseLength_ = 0.0f;
  float poseSteering_ = 0.0f;
  float poseSpin_ = 0.0f;
  mutable bool posed_ = false;
  mutable glm::vec3 posePosition_{0.0f};
  mutable glm::quat poseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
