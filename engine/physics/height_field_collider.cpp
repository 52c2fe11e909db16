#include "engine/physics/height_field_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "engine/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

void HeightFieldCollider::setField(std::shared_ptr<const HeightField> field) {
  if (field && !field->valid()) {
    Log::error("height field collider '" + name() + "': the grid and its heights disagree; no ground");
    field = nullptr;
  }
  retired_ = std::move(field_);
  field_ = std::move(field);
  if (field_) {
    // Bullet centres the shape on the middle of its bounds.
    const glm::vec2 middle = field_->origin + field_->size() * 0.5f;
    setCenter({middle.x, (field_->minHeight() + field_->maxHeight()) * 0.5f, middle.y});
  }
  changed();
}

namespace physics_detail {

namespace {

// Bullet's shape, holding the heights it reads, so wheel rays can walk the
// same grid without Bullet.
class FieldShape final : public btHeightfieldTerrainShape {
 public:
  FieldShape(std::shared_ptr<const HeightField> f, float low, float high)
      // Cells cut along the same diagonal as HeightField::sample and the mesh.
      : btHeightfieldTerrainShape(f->columns, f->rows, f->heights.data(), 1.0f, low, high, 1, PHY_FLOAT, true),
        field(std::move(f)),
        middle(0.5f * (low + high)) {}
  std::shared_ptr<const HeightField> field;
  float middle;
};

}  // namespace

std::unique_ptr<btCollisionShape> makeHeightFieldShape(const HeightFieldCollider& c, const glm::vec3& scale) {
  const HeightField* f = c.field().get();
  if (!f) return nullptr;
  auto shape = std::make_unique<FieldShape>(c.field(), f->minHeight(), f->maxHeight());
  shape->setLocalScaling(btVector3(f->cell * std::abs(scale.x), std::abs(scale.y), f->cell * std::abs(scale.z)));
  return shape;
}

const HeightField* heightFieldOf(const btCollisionShape& shape, float& middle) {
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return nullptr;
  const auto* s = dynamic_cast<const FieldShape*>(&shape);
  if (!s) return nullptr;
  middle = s->middle;
  return s->field.get();
}

}  // namespace physics_detail
}  // namespace engine
