#pragma once

#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/collision.h"
#include "engine/runtime.h"

namespace engine {

namespace physics_detail {
struct WorldImpl;
}

// The runtime's physics world, created on first use. Each fixed step: sync
// moved transforms into the bodies, apply drag, step Bullet once with the
// fixed step (no substeps, so a run repeats bit for bit), write the poses
// back, then deliver the contacts that began or ended.
class PhysicsWorld final : public RuntimeSystem {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;

  static PhysicsWorld& of(Runtime& runtime);

  void fixedStep(double dt) override;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& gravity);
  // Closest solid hit along dir within maxDistance; triggers are skipped
  // unless hitTriggers is set.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit& hit, bool hitTriggers = false);
  // Collision objects in the Bullet world (bodies, static shapes, triggers).
  std::size_t objectCount() const;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// Static facade over the current runtime's physics world.
class Physics {
 public:
  static glm::vec3 gravity();
  static void setGravity(const glm::vec3& gravity);
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, bool hitTriggers = false);
};

}  // namespace engine
