// Wheel rays. Each wheel casts one ray every step, nearly always onto the
// ground: a large box or a height field. Bullet answers a ray against a box
// with an iterative convex cast and against a height field through its
// general triangle callbacks; both are answered here directly, with the same
// candidates from Bullet's broadphase and the same closest-hit rules, and
// any other shape still goes to Bullet.
#include <atomic>
#include <cstring>
#include <optional>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/closest_hit_internal.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_rays_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

std::atomic<bool> throughBullet{false};

// Walks the broadphase as Bullet's own world ray test does, and hands each
// candidate to the shortcut for its shape.
struct GroundRay final : btBroadphaseRayCallback {
  GroundRay(const btVector3& rayFrom, const btVector3& rayTo, ClosestHit& closest)
      : from(rayFrom), to(rayTo), hit(closest) {
    aimRayCallback(*this, from, to);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    return process(RayGround::of(*static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }

  bool process(const RayGround& ground) {
    if (hit.m_closestHitFraction == btScalar(0)) return false;
    btCollisionObject* object = ground.object;
    if (!hit.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape != ground.shape) return process(RayGround::of(*object));
    const btTransform& pose = object->getWorldTransform();
    if (ground.kind == RayGround::Kind::other) {
      btTransform fromTrans, toTrans;
      fromTrans.setIdentity();
      fromTrans.setOrigin(from);
      toTrans.setIdentity();
      toTrans.setOrigin(to);
      btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, shape, pose, hit);
      return true;
    }
    ShapeRay ray;
    const bool straight = unturned(pose.getBasis());
    if (straight) {
      // The floor and the land are only ever moved, and for them the sums
      // below come to these, to the bit (but for the sign of a zero).
      ray.from = local(from - pose.getOrigin());
      ray.to = local(to - pose.getOrigin());
    } else {
      const btTransform toLocal = pose.inverse();
      ray.from = local(toLocal * from);
      ray.to = local(toLocal * to);
    }
    ray.fraction = hit.m_closestHitFraction;
    const bool met = ground.kind == RayGround::Kind::box ? rayBox(local(ground.size), ray)
                                                         : rayHeightField(*ground.field, ground.middle, local(ground.size), ray);
    if (met) {
      const btVector3 normal(ray.normal.x, ray.normal.y, ray.normal.z);
      btCollisionWorld::LocalRayResult result(object, nullptr,
                                              straight ? normal : pose.getBasis() * normal, ray.fraction);
      hit.addSingleResult(result, true);
    }
    return true;
  }

  // Whether a basis is the identity, bit for bit.
  static bool unturned(const btMatrix3x3& m) {
    static constexpr btScalar kRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return std::memcmp(&m[0][0], kRows[0], sizeof kRows[0]) == 0 &&
           std::memcmp(&m[1][0], kRows[1], sizeof kRows[1]) == 0 &&
           std::memcmp(&m[2][0], kRows[2], sizeof kRows[2]) == 0;
  }
  static glm::vec3 local(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

  btVector3 from, to;
  ClosestHit& hit;
};

// With `near`, the broadphase walk is the neighbourhood's.
void cast(btCollisionWorld& world, const btVector3& from, const btVector3& to, ClosestHit& hit,
          RayNeighbourhood* near = nullptr) {
  if (throughBullet.load(std::memory_order_relaxed)) {
    world.rayTest(from, to, hit);
    return;
  }
  GroundRay ray(from, to, hit);
  if (near) {
    near->rayTest(from, to, ray);
  } else {
    world.getBroadphase()->rayTest(from, to, ray);
  }
}

// Wheel rays use the same filtering as the game's ray queries. A vehicle's
// wheels cast one after another while nothing moves, so in our world they
// share one gathering of what lies around them.
struct VehicleRaycaster : btVehicleRaycaster {
  VehicleRaycaster(btDynamicsWorld& w, const btCollisionObject& chassis) : world(w), self(chassis) {
    if (auto* ours = dynamic_cast<BatchedBroadphase*>(w.getBroadphase())) near.emplace(*ours, &chassis);
  }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    ClosestHit hit(from, to, &self, false);
    cast(world, from, to, hit, near ? &*near : nullptr);
    if (!hit.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(hit.m_collisionObject);
    if (!body) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }
  btDynamicsWorld& world;
  const btCollisionObject& self;
  std::optional<RayNeighbourhood> near;
};

}  // namespace

RayGround RayGround::of(btCollisionObject& object) {
  RayGround g;
  g.object = &object;
  g.shape = object.getCollisionShape();
  if (g.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    g.kind = Kind::box;
    g.size = static_cast<const btBoxShape*>(g.shape)->getHalfExtentsWithMargin();
  } else if ((g.field = heightFieldOf(*g.shape, g.middle))) {
    g.kind = Kind::field;
    g.size = g.shape->getLocalScaling();
  }
  return g;
}

void setWheelRaysThroughBullet(bool on) { throughBullet.store(on, std::memory_order_relaxed); }
bool wheelRaysThroughBullet() { return throughBullet.load(std::memory_order_relaxed); }

RayNeighbourhood* neighbourhoodOf(btVehicleRaycaster& raycaster) {
  auto* ours = dynamic_cast<VehicleRaycaster*>(&raycaster);
  return ours && ours->near ? &*ours->near : nullptr;
}

std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis) {
  return std::make_unique<VehicleRaycaster>(world, chassis);
}

bool WorldImpl::castWheelRay(const glm::vec3& from, const glm::vec3& to, const Rigidbody* chassis,
                             WheelRayHit& out, bool together) {
  refresh();
  const btCollisionObject* skip =
      chassis && chassis->entry_ && chassis->entry_->object ? chassis->entry_->object.get() : nullptr;
  ClosestHit hit(toBt(from), toBt(to), skip, false);
  if (together && !togetherRays) togetherRays = std::make_unique<RayNeighbourhood>(*batched);
  cast(*world, toBt(from), toBt(to), hit, together ? togetherRays.get() : nullptr);
  if (!hit.hasHit()) return false;
  const auto* e = static_cast<const Entry*>(hit.m_collisionObject->getUserPointer());
  out.point = toGlm(hit.m_hitPointWorld);
  out.normal = toGlm(hit.m_hitNormalWorld.normalized());
  out.fraction = hit.m_closestHitFraction;
  out.collider = e && !e->isBody() ? e->collider : nullptr;
  return true;
}

}  // namespace engine::physics_detail
