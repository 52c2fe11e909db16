#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Entry;
struct WorldImpl;
}  // namespace physics_detail

// A shape in the physics world. Without a rigid body on its object or a parent
// it is static; otherwise it is part of the nearest such body (a trigger rides
// along with it). A disabled collider makes no contacts. Sizes are in the
// object's local space and scaled by its lossy scale.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setIsTrigger(bool trigger);
  glm::vec3 center() const { return center_; }
  void setCenter(const glm::vec3& center);

  // The rigid body this collider belongs to while both are in the world.
  Rigidbody* attachedRigidbody() const;

  void onEnable() final;
  void onDisable() final;

 protected:
  // Geometry changed: the world rebuilds the shape before the next step.
  void changed();

 private:
  friend struct physics_detail::WorldImpl;

  bool trigger_ = false;
  glm::vec3 center_{0.0f};
  PhysicsWorld* world_ = nullptr;
  physics_detail::Entry* entry_ = nullptr;
  Rigidbody* owner_ = nullptr;
  std::uint64_t id_ = 0;
  std::size_t slot_ = ~std::size_t{0};         // in the world's list
  std::size_t pendingSlot_ = ~std::size_t{0};  // in the world's queue
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  void setSize(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  float radius() const { return radius_; }
  void setRadius(float radius);
  // End to end, caps included.
  float height() const { return height_; }
  void setHeight(float height);
  Axis axis() const { return axis_; }
  void setAxis(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis axis_ = Axis::Y;
};

}  // namespace engine
