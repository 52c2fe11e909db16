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

bool within(const btVector3& lo, const btVector3& hi, btScalar bound) {
  for (int k = 0; k < 3; ++k) {
    if (!(lo[k] > -bound && hi[k] < bound)) return false;  // false for NaN too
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
  nearLo_ = lo;
  nearHi_ = hi;
  listed_ = false;
  const btVector3 margin(kInsideMargin, kInsideMargin, kInsideMargin);
  if (contains(lo_, hi_, lo - margin, hi + margin)) return;
  const btVector3 reach(kGatherReach, kGatherReach, kGatherReach);
  lo_ = lo - reach;
  hi_ = hi + reach;
  // Both sets are gathered afresh at the next ray.
  revision_ = ~std::uint64_t{0};
  fixedRevision_ = ~std::uint64_t{0};
}

const std::vector<RayNeighbourhood::Leaf>* RayNeighbourhood::leavesFor(const btVector3& lo, const btVector3& hi) {
  if (!within(lo, hi, kFarthest)) return nullptr;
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
    listed_ = false;
  }
  // A ray outside the expected box is listed for alone.
  if (!contains(nearLo_, nearHi_, lo, hi)) {
    nearLo_ = lo;
    nearHi_ = hi;
    listed_ = false;
  }
  if (!listed_) {
    // A leaf that misses the box around every ray to come (less rounding
    // than Bullet's ray test of boxes allows) misses each of them.
    const btVector3 near(kRayBoxMargin, kRayBoxMargin, kRayBoxMargin);
    const btVector3 nearLo = nearLo_ - near, nearHi = nearHi_ + near;
    near_.clear();
    for (const auto* leaves : {&moving_, &fixed_}) {
      for (const btDbvtNode* leaf : *leaves) {
        if (!mayMeet(leaf->volume.Mins(), leaf->volume.Maxs(), nearLo, nearHi)) continue;
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        near_.push_back({{leaf->volume.Mins(), leaf->volume.Maxs()},
                         proxy,
                         RayGround::of(*static_cast<btCollisionObject*>(proxy->m_clientObject))});
      }
    }
    listed_ = true;
    settled_ = within(nearLo_, nearHi_, kFarthest) && contains(lo_, hi_, nearLo_ - margin, nearHi_ + margin);
  }
  return &near_;
}

}  // namespace engine::physics_detail
