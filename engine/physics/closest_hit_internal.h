#pragma once

// The closest-hit filter every ray of ours uses, and the aiming of a
// broadphase ray. They name Bullet types, so only sources in engine/physics
// (and the physics tests) include this.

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

// Sets a broadphase ray callback up for the ray from `from` to `to`, as
// Bullet's own world ray test does.
inline void aimRayCallback(btBroadphaseRayCallback& cb, const btVector3& from, const btVector3& to) {
  btVector3 dir = to - from;
  dir.normalize();
  for (int k = 0; k < 3; ++k) {
    cb.m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
    cb.m_signs[k] = cb.m_rayDirectionInverse[k] < 0.0f;
  }
  cb.m_lambda_max = dir.dot(to - from);
}

}  // namespace engine::physics_detail
