/*
 * Turns collider components into Bullet shapes and keeps the physics world informed about them.
 * Setters store plain unscaled values and report the change through one shared call, which does
 * nothing while the collider has no world. Enabling finds the current runtime's world and
 * registers there. Shapes are built from the stored values and the object's scale, so limits that
 * depend on both are applied at build time, not in the setters.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet keeps a collision margin inside convex shapes; a thin shape gets a
// thinner one so it keeps its size.
constexpr float kMargin = 0.04f;
constexpr float kMinExtent = 0.001f;

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Zero passes; negatives, NaN and infinities are logged and refused. The caller must then return
// before storing anything.
bool positive(float v, const char* what, const Collider& c) {
  if (std::isfinite(v) && v >= 0.0f) return true;
  Log::warning(c.typeName() + " on '" + c.name() + "': " + what +
               " must be zero or more; kept as it was");
  return false;
}

}  // namespace

namespace physics_detail {

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const glm::vec3& scale) {
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const glm::vec3 half = glm::max(glm::abs(box->size() * scale) * 0.5f, glm::vec3(kMinExtent));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // At most half the thinnest half extent: a box 0.02 thick has half extent 0.01 and gets margin
    // 0.005, while a unit box keeps 0.04.
    shape->setMargin(std::min(kMargin, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
  }
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // A sphere cannot stretch, so the largest absolute scale wins: (1, -3, 2) gives 3.
    const float s = std::max(maxAbs(scale.x, scale.y), std::abs(scale.z));
    return std::make_unique<btSphereShape>(std::max(sphere->radius() * s, kMinExtent));
  }
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const int axis = static_cast<int>(capsule->axis());
    const float along = std::abs(scale[axis]);
    const float across = maxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(capsule->radius() * across, kMinExtent);
    // Bullet's capsule height excludes the caps: height 2 and radius 0.5 leave 1. A height below
    // the diameter leaves 0, so the shape is a ball of radius r.
    const float body = std::max(capsule->height() * along - 2.0f * r, 0.0f);
    switch (capsule->axis()) {
      case CapsuleCollider::Axis::X:
        return std::make_unique<btCapsuleShapeX>(r, body);
      case CapsuleCollider::Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(r, body);
      case CapsuleCollider::Axis::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(r, body);
  }
  if (const auto* field = dynamic_cast<const HeightFieldCollider*>(&c)) {
    // A null result falls through to the tiny sphere, so the caller always gets a shape.
    if (auto shape = makeHeightFieldShape(*field, scale)) return shape;
  }
  // A collider kind without a shape of its own: a point-sized sphere.
  return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace physics_detail

// The derived part is already destroyed here, so removal cannot rely on casts to the concrete
// kind.
Collider::~Collider() {
  if (world_) world_->impl().removeCollider(*this);
}

void Collider::onEnable() {
  world_ = &PhysicsWorld::of(Runtime::current());
  world_->impl().addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->impl().removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return owner_; }

void Collider::changed() {
  if (world_) world_->impl().colliderChanged(*this);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  changed();
}

void Collider::setCenter(const glm::vec3& center) {
  center_ = center;
  changed();
}

void BoxCollider::setSize(const glm::vec3& size) {
  // One bad component rejects the whole vector, and only the first is logged.
  if (!positive(size.x, "size", *this) || !positive(size.y, "size", *this) ||
      !positive(size.z, "size", *this)) {
    return;
  }
  size_ = size;
  changed();
}

void SphereCollider::setRadius(float radius) {
  if (!positive(radius, "radius", *this)) return;
  radius_ = radius;
  changed();
}

void CapsuleCollider::setRadius(float radius) {
  if (!positive(radius, "radius", *this)) return;
  radius_ = radius;
  changed();
}

void CapsuleCollider::setHeight(float height) {
  if (!positive(height, "height", *this)) return;
  height_ = height;
  changed();
}

void CapsuleCollider::setAxis(Axis axis) {
  axis_ = axis;
  changed();
}

}  // namespace engine
