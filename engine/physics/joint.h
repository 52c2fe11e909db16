#pragma once

#include <glm/glm.hpp>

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

  void onEnable() final;
  void onDisable() final;

 protected:
  enum class Kind { Hinge, Ball };
  explicit Joint(Kind kind) : kind_(kind) {}

 private:
  friend struct physics_detail::WorldImpl;

  Kind kind_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::JointState* state_ = nullptr;
  bool connectedAnchorSet_ = false;
  glm::vec3 connectedAnchor_{0.0f};
  glm::vec3 connectedAxis_{0.0f};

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

}  // namespace engine
