#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/behaviour.h"
#include "engine/physics/collision.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Entry;
struct WorldImpl;
}  // namespace physics_detail

// Freezes motion along world axes; combine with |.
enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 0,
  kFreezePositionY = 1u << 1,
  kFreezePositionZ = 1u << 2,
  kFreezeRotationX = 1u << 3,
  kFreezeRotationY = 1u << 4,
  kFreezeRotationZ = 1u << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

// A simulated body made of the solid colliders on its object and on children
// that have no rigid body of their own. While its object is inactive it is out
// of the world and keeps its settings; it rejoins at the transform's pose.
// Setting the transform teleports the body and keeps its velocity.
class Rigidbody final : public Behaviour {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Applied by us each fixed step as v <- v / (1 + drag * dt).
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return kinematic_; }
  void setIsKinematic(bool kinematic);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void setFreezeRotation(bool freeze);
  std::uint32_t constraints() const { return constraints_; }
  void setConstraints(std::uint32_t constraints);
  // In the object's local space, unscaled.
  glm::vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const glm::vec3& local);

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  // Radians per second, world space.
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);

  // Forces accumulate until the next fixed step, wherever they are added.
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  glm::vec3 position() const;
  glm::quat rotation() const;
  // Kinematic bodies move there during the next step, pushing what they meet;
  // a dynamic body is placed there.
  void movePosition(const glm::vec3& p);
  void moveRotation(const glm::quat& r);

  // At rest and left out of the simulation until something touches, pushes
  // or moves it.
  bool isSleeping() const;

  // In the physics world (object active, component enabled).
  bool inWorld() const { return entry_ != nullptr; }

  void onEnable() final;
  void onDisable() final;

 private:
  friend struct physics_detail::WorldImpl;
  void changed();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  std::uint32_t constraints_ = kFreezeNone;
  glm::vec3 centerOfMass_{0.0f};
  // Held while out of the world; the body owns them while in it.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  std::optional<glm::vec3> movePosition_;
  std::optional<glm::quat> moveRotation_;

  PhysicsWorld* world_ = nullptr;
  physics_detail::Entry* entry_ = nullptr;
  std::size_t slot_ = ~std::size_t{0};  // in the world's list
};

}  // namespace engine
