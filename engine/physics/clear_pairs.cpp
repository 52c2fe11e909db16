// A body's box against the land's height field or a static box, the pairs a
// level has most of: a chassis riding on its wheel rays above the ground, a
// guard rail beside the road. Most steps such a pair is plainly apart and its
// manifold empty, and Bullet's compound walk (the child's box and the
// other's, the child's algorithm, then the triangles under the box or the two
// boxes' separating axes) only finds nothing again. Those steps are skipped.
// A step is left to Bullet unless the pair is apart by a clear margin, far
// beyond the rounding of working the same boxes out another way, so that
// Bullet's walk would add no point, drop no algorithm and make none.
#include <atomic>
#include <cstring>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {

namespace {

// Far more than the few ulps of a pose some hundreds of metres out.
constexpr btScalar kRoom = 0.01f;

std::atomic<bool> throughBullet{false};
std::atomic<std::uint64_t> skipped{0};

// The half size of the world box around a box of half size `half` turned by `basis`.
btVector3 reachOf(const btMatrix3x3& basis, const btVector3& half) {
  return {basis[0].absolute().dot(half), basis[1].absolute().dot(half), basis[2].absolute().dot(half)};
}

bool square(const btMatrix3x3& m) {
  return m[0][0] == 1 && m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][1] == 1 && m[1][2] == 0 &&
         m[2][0] == 0 && m[2][1] == 0 && m[2][2] == 1;
}

bool apartWithRoom(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
  for (int k = 0; k < 3; ++k) {
    if (aLo[k] > bHi[k] + kRoom || bLo[k] > aHi[k] + kRoom) return true;
  }
  return false;
}

bool overlapWithRoom(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
  for (int k = 0; k < 3; ++k) {
    if (aLo[k] + kRoom > bHi[k] || bLo[k] + kRoom > aHi[k]) return false;
  }
  return true;
}

// Bullet's box-box test adds a point only when the boxes overlap along all
// of its fifteen axes; these are six of them (the faces of either box).
bool facesApart(const btTransform& a, const btVector3& aHalf, const btTransform& b, const btVector3& bHalf) {
  const btVector3 d = b.getOrigin() - a.getOrigin();
  const btMatrix3x3& ra = a.getBasis();
  const btMatrix3x3& rb = b.getBasis();
  for (int k = 0; k < 3; ++k) {
    const btVector3 axis = ra.getColumn(k);
    const btVector3 along(rb.tdotx(axis), rb.tdoty(axis), rb.tdotz(axis));
    if (btFabs(d.dot(axis)) - (aHalf[k] + along.absolute().dot(bHalf)) > kRoom) return true;
  }
  for (int k = 0; k < 3; ++k) {
    const btVector3 axis = rb.getColumn(k);
    const btVector3 along(ra.tdotx(axis), ra.tdoty(axis), ra.tdotz(axis));
    if (btFabs(d.dot(axis)) - (bHalf[k] + along.absolute().dot(aHalf)) > kRoom) return true;
  }
  return false;
}

class ClearPairs final : public btCompoundCollisionAlgorithm {
 public:
  using btCompoundCollisionAlgorithm::btCompoundCollisionAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (plainlyApart(m_isSwapped ? *body1 : *body0, m_isSwapped ? *body0 : *body1, *out)) {
      skipped.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    btCompoundCollisionAlgorithm::processCollision(body0, body1, info, out);
  }

 private:
  bool plainlyApart(const btCollisionObjectWrapper& self, const btCollisionObjectWrapper& other,
                    const btManifoldResult& out) {
    const auto& compound = static_cast<const btCompoundShape&>(*self.getCollisionShape());
    // Anything Bullet's walk would do first (catch up with a changed shape,
    // walk a tree of children, ask a filter or for closest points) is its own.
    if (compound.getUpdateRevision() != m_compoundShapeRevision || compound.getNumChildShapes() != 1 ||
        m_childCollisionAlgorithms.size() != 1 || compound.getDynamicAabbTree() ||
        out.m_closestPointDistanceThreshold != 0 || gCompoundChildShapePairCallback) {
      return false;
    }
    const btCollisionShape& child = *compound.getChildShape(0);
    if (child.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    btCollisionAlgorithm* algorithm = m_childCollisionAlgorithms[0];
    if (algorithm) {
      // Points held would be refreshed and judged again.
      thread_local btManifoldArray manifolds;
      manifolds.resize(0);
      algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) {
        if (manifolds[i]->getNumContacts() > 0) return false;
      }
    }
    // The box's pose; a part set square on its body (the usual one) is
    // turned as the body is.
    const btTransform& body = self.getWorldTransform();
    const btTransform& part = compound.getChildTransform(0);
    if (partReadAt_ != m_compoundShapeRevision) {
      partReadAt_ = m_compoundShapeRevision;
      partSquare_ = square(part.getBasis());
    }
    const btTransform pose = partSquare_ ? btTransform(body.getBasis(), body(part.getOrigin())) : body * part;
    const btVector3 half = static_cast<const btBoxShape&>(child).getHalfExtentsWithMargin();
    const btVector3 reach = reachOf(pose.getBasis(), half);
    // The other's shape is the pair's for the pair's life: while it stands
    // where it stood, its box is the one worked out then.
    const btTransform& field = other.getWorldTransform();
    if (!otherBoxed_ || std::memcmp(&otherAt_, &field, sizeof(btTransform)) != 0) {
      other.getCollisionShape()->getAabb(field, otherLo_, otherHi_);
      otherAt_ = field;
      otherSquare_ = square(field.getBasis());
      otherBoxed_ = true;
    }
    const btVector3& otherLo = otherLo_;
    const btVector3& otherHi = otherHi_;
    const btVector3 lo = pose.getOrigin() - reach, hi = pose.getOrigin() + reach;
    // Apart boxes: Bullet looks no further, and drops a child algorithm it has.
    if (apartWithRoom(lo, hi, otherLo, otherHi)) return !algorithm;
    if (!algorithm || !overlapWithRoom(lo, hi, otherLo, otherHi)) return false;
    const btCollisionShape& shape = *other.getCollisionShape();
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      return facesApart(pose, half, other.getWorldTransform(),
                        static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
    }
    // The box in the field's space, widened by the field's margin, as the
    // triangles under it are asked for; a field laid square only moves it.
    const btScalar m = shape.getMargin();
    const btVector3 margin(m, m, m);
    if (otherSquare_) {
      const btVector3 at = pose.getOrigin() - field.getOrigin();
      return heightFieldClearBelow(shape, at - reach - margin, at + reach + margin, kRoom, ground_);
    }
    const btTransform local = field.inverseTimes(pose);
    const btVector3 localReach = reachOf(local.getBasis(), half) + margin;
    return heightFieldClearBelow(shape, local.getOrigin() - localReach, local.getOrigin() + localReach, kRoom,
                                 ground_);
  }

  // What the pair's steps keep for the next: whether the body's part is set
  // square (read at a revision of the compound), the other's box and
  // whether it is laid square (read where it stood), the ground's region.
  int partReadAt_ = -1;
  bool partSquare_ = false;
  btTransform otherAt_;
  btVector3 otherLo_{0, 0, 0};
  btVector3 otherHi_{0, 0, 0};
  bool otherSquare_ = false;
  bool otherBoxed_ = false;
  FieldClearance ground_;
};

template <bool Swapped>
struct MakeClearPairs final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ClearPairs));
    return new (memory) ClearPairs(ci, body0, body1, Swapped);
  }
};

MakeClearPairs<false> makeStraight;
MakeClearPairs<true> makeSwapped;

}  // namespace

void setPairsThroughBullet(bool on) { throughBullet.store(on, std::memory_order_relaxed); }

std::uint64_t clearPairsSkipped() { return skipped.load(std::memory_order_relaxed); }

std::size_t clearPairsAlgorithmSize() { return sizeof(ClearPairs); }

void useClearPairs(btCollisionDispatcher& dispatcher) {
  if (throughBullet.load(std::memory_order_relaxed)) return;
  // Bullet's pool hands out blocks of one size, whatever size is asked for.
  const btPoolAllocator* pool = dispatcher.getCollisionConfiguration()->getCollisionAlgorithmPool();
  if (!pool || pool->getElementSize() < static_cast<int>(sizeof(ClearPairs))) return;
  for (int other : {static_cast<int>(BOX_SHAPE_PROXYTYPE), static_cast<int>(TERRAIN_SHAPE_PROXYTYPE)}) {
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &makeStraight);
    dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &makeSwapped);
  }
}

}  // namespace engine::physics_detail
