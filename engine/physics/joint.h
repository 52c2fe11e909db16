#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
struct JointState;
}  // namespace physics_detail

// Ties the rigid body on this object to connectedBody (or to the world when it
// is empty) at anchor, in this object's local space. The joint holds while
// both bodies are in the world and comes back when they are again; where the
// anchor sits on the connected body is fixed the first time it forms. The
// fields are read when it forms.
class Joint : public Behaviour {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.0f};

  bool isFormed() const;

  enum class Kind { Hinge, Ball, Hitch };
  Kind kind() const { return kind_; }
  // Where the joint holds the connected body, in that body's space, and
  // how the joint's frame sat in it; fixed when it first formed.
  glm::vec3 connectedAnchor() const { return connectedAnchor_; }
  glm::vec3 connectedAxis() const { return connectedAxis_; }
  glm::quat connectedFrame() const { return connectedFrame_; }

  void onEnable() final;
  void onDisable() final;

 protected:
  explicit Joint(Kind kind) : kind_(kind) {}

 private:
  friend struct physics_detail::WorldImpl;

  Kind kind_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::JointState* state_ = nullptr;
  bool connectedAnchorSet_ = false;
  glm::vec3 connectedAnchor_{0.0f};
  glm::vec3 connectedAxis_{0.0f};
  glm::quat connectedFrame_{1.0f, 0.0f, 0.0f, 0.0f};

 protected:
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
};

// Turns freely about axis (local to this object) through the anchor.
class HingeJoint final : public Joint {
 public:
  HingeJoint() : Joint(Kind::Hinge) {}
  glm::vec3 axis() const { return axis_; }
  void setAxis(const glm::vec3& axis) { axis_ = axis; }
};

// Turns freely about the anchor.
class BallJoint final : public Joint {
 public:
  BallJoint() : Joint(Kind::Ball) {}
};

// A fifth wheel: holds the anchor on the connected body and lets this body
// swing about its own up axis within yawLimit either way, and tilt only a
// little lengthwise (pitchLimit) and sideways (rollLimit). Degrees, measured
// from how the two stood when the joint formed.
class HitchJoint final : public Joint {
 public:
  HitchJoint() : Joint(Kind::Hitch) {}
  float yawLimit = 80.0f;
  float pitchLimit = 15.0f;
  float rollLimit = 6.0f;
};

}  // namespace engine
