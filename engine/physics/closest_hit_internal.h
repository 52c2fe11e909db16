#pragma once

// The closest-hit filter every ray of ours uses. It names Bullet types, so
// only sources in engine/physics include it.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Closest hit that skips one object (a vehicle's own chassis) and, unless
// asked, the triggers; remembers the compound child that was hit.
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, const btCollisionObject* skipObject,
             bool triggers)
      : ClosestRayResultCallback(from, to), skip(skipObject), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return obj != skip && (hitTriggers || obj->hasContactResponse());
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  const btCollisionObject* skip;
  bool hitTriggers;
  int childIndex = -1;
};

}  // namespace engine::physics_detail
