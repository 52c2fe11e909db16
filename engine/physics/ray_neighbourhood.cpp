// Wheel rays' shared gathering of the broadphase's leaves (RayNeighbourhood).
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

// How far around the first ray its neighbours are gathered, and how far
// inside that a later ray must lie to use them: a margin well beyond the
// rounding of Bullet's box test, so no leaf it could report is left out.
constexpr btScalar kGatherReach = 6.0f;
constexpr btScalar kInsideMargin = 0.5f;
// Past this far from the origin the rounding margin no longer holds.
constexpr btScalar kFarthest = 1.0e5f;
// A leaf whose box lies this far outside the ray's own box on any axis
// cannot pass Bullet's ray test of boxes: past the ray's end its entry
// distance rounds to more than the ray's length, and behind its start to
// less than nothing. A float's rounding within kFarthest is under 0.01 m.
constexpr btScalar kRayBoxMargin = 0.05f;

bool within(const btVector3& lo, const btVector3& hi, btScalar bound) {
  for (int k = 0; k < 3; ++k) {
    if (!(lo[k] > -bound && hi[k] < bound)) return false;  // false for NaN too
  }
  return true;
}

// Whether [outerLo, outerHi] holds [lo, hi].
bool contains(const btVector3& outerLo, const btVector3& outerHi, const btVector3& lo, const btVector3& hi) {
  for (int k = 0; k < 3; ++k) {
    if (!(outerLo[k] <= lo[k] && hi[k] <= outerHi[k])) return false;
  }
  return true;
}

// Whether boxes [aLo, aHi] and [bLo, bHi] overlap; true when either holds a NaN.
bool mayMeet(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
  for (int k = 0; k < 3; ++k) {
    if (aLo[k] > bHi[k] || aHi[k] < bLo[k]) return false;
  }
  return true;
}

}  // namespace

void RayNeighbourhood::leaveOutSkipped(std::vector<const btDbvtNode*>& leaves) const {
  if (!skip_) return;
  std::erase_if(leaves, [this](const btDbvtNode* leaf) {
    return static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject == skip_;
  });
}

void RayNeighbourhood::expect(const btVector3& lo, const btVector3& hi) {
  if (!within(lo, hi, kFarthest)) return;  // such rays go to the broadphase itself
  const btVector3 margin(kInsideMargin, kInsideMargin, kInsideMargin);
  if (contains(lo_, hi_, lo - margin, hi + margin)) return;
  const btVector3 reach(kGatherReach, kGatherReach, kGatherReach);
  lo_ = lo - reach;
  hi_ = hi + reach;
  // Both sets are gathered afresh at the next ray.
  revision_ = ~std::uint64_t{0};
  fixedRevision_ = ~std::uint64_t{0};
}

void RayNeighbourhood::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback) {
  btVector3 lo = from;
  btVector3 hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (!within(lo, hi, kFarthest)) {
    broadphase_.rayTest(from, to, callback, btVector3(0, 0, 0), btVector3(0, 0, 0));
    return;
  }
  const btVector3 margin(kInsideMargin, kInsideMargin, kInsideMargin);
  const bool inside = contains(lo_, hi_, lo - margin, hi + margin);
  if (!inside || revision_ != broadphase_.revision()) {
    broadphase_.flush();
    if (!inside) {
      const btVector3 reach(kGatherReach, kGatherReach, kGatherReach);
      lo_ = lo - reach;
      hi_ = hi + reach;
    }
    const btDbvtVolume box = btDbvtVolume::FromMM(lo_, hi_);
    if (!inside || fixedRevision_ != broadphase_.fixedRevision()) {
      broadphase_.fixedMeeting(box, fixed_);
      leaveOutSkipped(fixed_);
      fixedRevision_ = broadphase_.fixedRevision();
    }
    broadphase_.movingMeeting(box, moving_);
    leaveOutSkipped(moving_);
    revision_ = broadphase_.revision();
  }
  // Bullet's ray test of each leaf, with its arithmetic (a ray has no box of
  // its own, so the leaf's box is tested as it stands), for the leaves near
  // enough to the ray's own box that it might pass.
  const btVector3 near(kRayBoxMargin, kRayBoxMargin, kRayBoxMargin);
  const btVector3 rayLo = lo - near, rayHi = hi + near;
  btVector3 bounds[2];
  for (const auto* leaves : {&moving_, &fixed_}) {
    for (const btDbvtNode* leaf : *leaves) {
      if (!mayMeet(leaf->volume.Mins(), leaf->volume.Maxs(), rayLo, rayHi)) continue;
      bounds[0] = leaf->volume.Mins();
      bounds[1] = leaf->volume.Maxs();
      btScalar tmin = 1.0f;
      if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0.0f,
                     callback.m_lambda_max)) {
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
      }
    }
  }
}

}  // namespace engine::physics_detail
