#include "engine/physics/height_field_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
        middle(0.5f * (low + high)) {
    setUserPointer(this);  // marks the shape as ours without a dynamic_cast per wheel ray
  }
  std::shared_ptr<const HeightField> field;
  float middle;

  // The grid points whose cells Bullet walks for a box in the shape's
  // space, from first to last along x and z: the box's own, and one cell
  // more each way, as Bullet widens it.
  void cellsUnder(const btVector3& aabbMin, const btVector3& aabbMax, int first[3], int last[3]) const {
    const btVector3& scale = m_localScaling;
    const btVector3 inverse(1.0f / scale[0], 1.0f / scale[1], 1.0f / scale[2]);
    quantizeWithClamp(first, aabbMin * inverse + m_localOrigin, 0);
    quantizeWithClamp(last, aabbMax * inverse + m_localOrigin, 1);
    first[0] = std::max(first[0] - 1, 0);
    last[0] = std::min(last[0] + 1, m_heightStickWidth - 1);
    first[2] = std::max(first[2] - 1, 0);
    last[2] = std::min(last[2] + 1, m_heightStickLength - 1);
  }

  // Bullet's walk of the cells under a box, handing on each triangle whose
  // heights reach the box's, in its order and with its corners; but each
  // triangle is judged from the heights themselves, and only those handed
  // on are built (Bullet builds every corner of every cell under the box
  // first). A body on its wheels asks this for each of its parts every step,
  // and nearly every triangle under it lies below.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    if (m_upAxis != 1 || !m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision ||
        m_flipTriangleWinding) {
      btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
      return;
    }
    const btVector3& scale = m_localScaling;
    int first[3], last[3];
    cellsUnder(aabbMin, aabbMax, first, last);
    const int startX = first[0], endX = last[0], startJ = first[2], endJ = last[2];
    const Range band(aabbMin[1], aabbMax[1]);
    const float originY = m_localOrigin.getY(), scaleY = scale.getY();
    const float* heights = field->heights.data();
    auto up = [originY, scaleY](float h) { return (h - originY) * scaleY; };
    auto reaches = [&band](float a, float b, float c, float d) {
      return Range(std::min(std::min(a, b), std::min(c, d)), std::max(std::max(a, b), std::max(c, d))).overlaps(band);
    };
    btVector3 corners[3];
    for (int j = startJ; j < endJ; ++j) {
      const float* row = heights + static_cast<std::size_t>(j) * m_heightStickWidth;
      const float* next = row + m_heightStickWidth;
      for (int x = startX; x < endX; ++x) {
        const float a = up(row[x]), b = up(next[x]), c = up(next[x + 1]), d = up(row[x + 1]);
        if (reaches(a, b, c, c)) {
          getVertex(x, j, corners[0]);
          getVertex(x, j + 1, corners[1]);
          getVertex(x + 1, j + 1, corners[2]);
          callback->processTriangle(corners, 2 * x, j);
        }
        // Bullet judges the second triangle by the heights of the whole cell.
        if (reaches(a, b, c, d)) {
          getVertex(x, j, corners[0]);
          getVertex(x + 1, j + 1, corners[1]);
          getVertex(x + 1, j, corners[2]);
          callback->processTriangle(corners, 2 * x + 1, j);
        }
      }
    }
  }
  // True when no point of the cells under a box (in the shape's space, as
  // processAllTriangles is asked) comes within `room` of the box's bottom,
  // the box taken `room` wider each way: processAllTriangles would hand on
  // no triangle for that box, nor for one a rounding away from it.
  bool clearBelow(const btVector3& aabbMin, const btVector3& aabbMax, float room) const {
    float top = 0.0f;
    return topUnder(aabbMin, aabbMax, room, top) && aabbMin[1] - room > top;
  }
  // The same answer, first judged against the highest point of a wider
  // region kept from an earlier box. The cells under a box inside the
  // region are among the region's (the grid index of a point only grows
  // with the point), so their highest point is no higher: a box clear of
  // the region's is clear of its own. Any other box is judged from its own
  // cells, and one outside the region gets a new region around it.
  bool clearBelow(const btVector3& aabbMin, const btVector3& aabbMax, float room, FieldClearance& kept) const {
    const bool inside = kept.known && kept.room == room && kept.lo.x <= aabbMin[0] && aabbMax[0] <= kept.hi.x &&
                        kept.lo.y <= aabbMin[2] && aabbMax[2] <= kept.hi.y;
    if (inside && aabbMin[1] - room > kept.top) return true;
    const bool clear = clearBelow(aabbMin, aabbMax, room);
    if (!inside) {
      // Only over a grid scaled by finite, positive amounts does a point's
      // cell only grow with the point.
      const btVector3& scale = m_localScaling;
      kept.known = false;
      if (!(scale[0] > 0.0f && scale[1] > 0.0f && scale[2] > 0.0f && std::isfinite(scale[0]) &&
            std::isfinite(scale[1]) && std::isfinite(scale[2]))) {
        return clear;
      }
      const btVector3 slack(kFieldRegionSlack, 0.0f, kFieldRegionSlack);
      const btVector3 lo = aabbMin - slack, hi = aabbMax + slack;
      kept.lo = {lo[0], lo[2]};
      kept.hi = {hi[0], hi[2]};
      kept.room = room;
      kept.known = topUnder(lo, hi, room, kept.top);
    }
    return clear;
  }
  // The highest point of the cells under a box widened by `room`, in the
  // shape's space; false when the shape is laid out otherwise or no cell is under it.
  bool topUnder(const btVector3& aabbMin, const btVector3& aabbMax, float room, float& top) const {
    if (m_upAxis != 1 || !m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision ||
        m_flipTriangleWinding) {
      return false;
    }
    const btVector3 widen(room, room, room);
    int low[3], high[3];
    cellsUnder(aabbMin - widen, aabbMax + widen, low, high);
    if (low[0] > high[0] || low[2] > high[2]) return false;
    float highest = -std::numeric_limits<float>::infinity();
    for (int j = low[2]; j <= high[2]; ++j) {
      const float* row = field->heights.data() + static_cast<std::size_t>(j) * m_heightStickWidth;
      for (int x = low[0]; x <= high[0]; ++x) highest = std::max(highest, row[x]);
    }
    top = (highest - m_localOrigin.getY()) * m_localScaling.getY();
    return true;
  }
  void processWithoutShortcut(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
  }
};

}  // namespace

std::unique_ptr<btCollisionShape> makeHeightFieldShape(const HeightFieldCollider& c, const glm::vec3& scale) {
  const HeightField* f = c.field().get();
  if (!f) return nullptr;
  auto shape = std::make_unique<FieldShape>(c.field(), f->minHeight(), f->maxHeight());
  shape->setLocalScaling(btVector3(f->cell * std::abs(scale.x), std::abs(scale.y), f->cell * std::abs(scale.z)));
  return shape;
}

std::vector<FieldTriangle> heightFieldTriangles(const HeightFieldCollider& c, const glm::vec3& scale,
                                                const glm::vec3& lo, const glm::vec3& hi, bool ours) {
  struct Note final : btTriangleCallback {
    std::vector<FieldTriangle> seen;
    void processTriangle(btVector3* corners, int part, int index) override {
      seen.push_back({{toGlm(corners[0]), toGlm(corners[1]), toGlm(corners[2])}, part, index});
    }
  } note;
  const auto shape = makeHeightFieldShape(c, scale);
  if (!shape) return {};
  const auto& field = static_cast<const FieldShape&>(*shape);
  if (ours) {
    field.processAllTriangles(&note, toBt(lo), toBt(hi));
  } else {
    field.processWithoutShortcut(&note, toBt(lo), toBt(hi));
  }
  return std::move(note.seen);
}

bool heightFieldClearBelow(const btCollisionShape& shape, const btVector3& aabbMin, const btVector3& aabbMax,
                           float room) {
  float middle = 0.0f;
  if (!heightFieldOf(shape, middle)) return false;
  return static_cast<const FieldShape&>(shape).clearBelow(aabbMin, aabbMax, room);
}

bool heightFieldClearBelow(const btCollisionShape& shape, const btVector3& aabbMin, const btVector3& aabbMax,
                           float room, FieldClearance& kept) {
  float middle = 0.0f;
  if (!heightFieldOf(shape, middle)) return false;
  return static_cast<const FieldShape&>(shape).clearBelow(aabbMin, aabbMax, room, kept);
}

bool heightFieldClearBelow(const HeightFieldCollider& c, const glm::vec3& scale, const glm::vec3& lo,
                           const glm::vec3& hi, float room) {
  const auto shape = makeHeightFieldShape(c, scale);
  return shape && heightFieldClearBelow(*shape, toBt(lo), toBt(hi), room);
}

bool heightFieldClearBelow(const HeightFieldCollider& c, const glm::vec3& scale, const glm::vec3& lo,
                           const glm::vec3& hi, float room, FieldClearance& kept) {
  const auto shape = makeHeightFieldShape(c, scale);
  return shape && heightFieldClearBelow(*shape, toBt(lo), toBt(hi), room, kept);
}

const HeightField* heightFieldOf(const btCollisionShape& shape, float& middle) {
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE || shape.getUserPointer() != &shape) return nullptr;
  const auto* s = static_cast<const FieldShape*>(&shape);
  middle = s->middle;
  return s->field.get();
}

}  // namespace physics_detail
}  // namespace engine
