// The broadphase's questions about what a box meets: the fixed tree asked
// through a packed list of its leaves, each moving proxy's fixed neighbours
// kept while the tree stands, and a moving proxy's pairs with the other
// moving ones checked against a list of that set's leaves (broadphase.cpp
// builds the trees).
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

// A moved proxy's pairs with what its new box meets, added as Bullet's
// own tree collider adds them.
struct PairWith final : btDbvt::ICollide {
  btDbvtBroadphase& bp;
  explicit PairWith(btDbvtBroadphase& b) : bp(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    bp.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++bp.m_newpairs;
  }
};

std::atomic<bool> treesWalked{false};

}  // namespace

bool finiteBox(const btDbvtVolume& v) {
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(v.Mins()[k]) || !std::isfinite(v.Maxs()[k])) return false;
  }
  return true;
}

void BatchedBroadphase::movingMeeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out) {
  out.clear();
  const btDbvt& tree = m_sets[0];
  if (!tree.m_root) return;
  walk_.assign(1, tree.m_root);
  while (!walk_.empty()) {
    const btDbvtNode* n = walk_.back();
    walk_.pop_back();
    if (!Intersect(n->volume, box)) continue;
    if (n->isleaf()) {
      out.push_back(n);
    } else {
      walk_.push_back(n->childs[0]);
      walk_.push_back(n->childs[1]);
    }
  }
}

void setTreesWalked(bool on) { treesWalked.store(on, std::memory_order_relaxed); }

bool BatchedBroadphase::fixedListed() {
  if (treesWalked.load(std::memory_order_relaxed)) return false;
  if (listedAt_ == fixedRevision_) return listUsable_;
  // While Bullet still tidies the tree after proxies settled it changes
  // every step, and listing it each time would cost more than walking it.
  if (m_fixedleft > 0) return false;
  listedAt_ = fixedRevision_;
  fixedLeaves_.clear();
  fixedBoxes_.clear();
  runBoxes_.clear();
  listUsable_ = true;
  if (const btDbvtNode* root = m_sets[1].m_root) {
    walk_.assign(1, root);
    while (!walk_.empty()) {
      const btDbvtNode* n = walk_.back();
      walk_.pop_back();
      if (n->isleaf()) {
        // A NaN box meets nothing, yet could keep Bullet's walk out of the
        // boxes above it; such a tree is walked as Bullet walks it.
        listUsable_ = listUsable_ && finiteBox(n->volume);
        fixedLeaves_.push_back(n);
        fixedBoxes_.push_back(n->volume);
      } else {
        walk_.push_back(n->childs[0]);
        walk_.push_back(n->childs[1]);
      }
    }
  }
  for (std::size_t i = 0; i < fixedBoxes_.size(); i += kRun) {
    btDbvtVolume run = fixedBoxes_[i];
    const std::size_t end = std::min(fixedBoxes_.size(), i + kRun);
    for (std::size_t k = i + 1; k < end; ++k) Merge(run, fixedBoxes_[k], run);
    runBoxes_.push_back(run);
  }
  return listUsable_;
}

template <class F>
void BatchedBroadphase::forFixedMeeting(const btDbvtVolume& box, F&& found) {
  const std::size_t count = fixedBoxes_.size();
  for (std::size_t r = 0; r < runBoxes_.size(); ++r) {
    if (!Intersect(runBoxes_[r], box)) continue;
    const std::size_t end = std::min(count, (r + 1) * kRun);
    for (std::size_t i = r * kRun; i < end; ++i) {
      if (Intersect(fixedBoxes_[i], box)) found(fixedLeaves_[i]);
    }
  }
}

void BatchedBroadphase::fixedMeeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out) {
  out.clear();
  if (fixedListed()) {
    forFixedMeeting(box, [&out](const btDbvtNode* n) { out.push_back(n); });
    return;
  }
  struct Gather final : btDbvt::ICollide {
    std::vector<const btDbvtNode*>& out;
    explicit Gather(std::vector<const btDbvtNode*>& o) : out(o) {}
    void Process(const btDbvtNode* n) override { out.push_back(n); }
  } gather(out);
  m_sets[1].collideTV(m_sets[1].m_root, box, gather);
}

BatchedBroadphase::NearFixed& BatchedBroadphase::nearFixedOf(int id) {
  for (NearFixed& near : nearFixed_) {
    if (near.id == id) return near;
  }
  // A few bodies move at a time; those that stopped are forgotten now and then.
  if (nearFixed_.size() >= kNearFixedKept) nearFixed_.clear();
  nearFixed_.emplace_back();
  nearFixed_.back().id = id;
  return nearFixed_.back();
}

void BatchedBroadphase::collideWithTrees(btDbvtProxy* proxy) {
  // Bullet's order: the fixed set, then the moving one.
  PairWith pairs(*this);
  const btDbvtNode* leaf = proxy->leaf;
  if (fixedListed()) {
    // The fixed leaves around a moving proxy are gathered with room to
    // spare and kept while the tree stands and its box stays inside: in
    // the list's order, they are the ones its box can meet.
    NearFixed& near = nearFixedOf(proxy->m_uniqueId);
    if (near.at != fixedRevision_ || !near.region.Contain(leaf->volume)) {
      near.at = fixedRevision_;
      near.region = leaf->volume;
      near.region.Expand(btVector3(kNearReach, kNearReach, kNearReach));
      near.leaves.clear();
      forFixedMeeting(near.region, [&near](const btDbvtNode* n) { near.leaves.push_back({n->volume, n}); });
    }
    for (const NearLeaf& n : near.leaves) {
      if (Intersect(n.box, leaf->volume)) pairs.Process(n.node, leaf);
    }
  } else {
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, pairs);
  }
  int met = 0;
  if (movingPairsHeld(leaf, met)) {
    m_newpairs += met;
  } else {
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairs);
  }
}

bool BatchedBroadphase::movingListed() {
  if (!movingFinite_) return false;
  if (movingListedAt_ == movingRevision_ && movingLeaves_.size() == static_cast<std::size_t>(m_sets[0].m_leaves)) {
    return true;
  }
  movingListedAt_ = movingRevision_;
  movingLeaves_.clear();
  if (m_sets[0].m_root) walk_.assign(1, m_sets[0].m_root);
  while (!walk_.empty()) {
    const btDbvtNode* n = walk_.back();
    walk_.pop_back();
    if (n->isleaf()) {
      movingLeaves_.push_back(n);
    } else {
      walk_.push_back(n->childs[0]);
      walk_.push_back(n->childs[1]);
    }
  }
  return true;
}

bool BatchedBroadphase::movingPairsHeld(const btDbvtNode* leaf, int& met) {
  if (!pairsAsked_) {
    pairsAsked_ = true;
    pairCache_ = dynamic_cast<PairCache*>(m_paircache);
  }
  // Every box above a leaf in the tree holds the leaf's box, so the walk
  // meets exactly the leaves whose own boxes meet this one (no box being NaN).
  if (!pairCache_ || treesWalked.load(std::memory_order_relaxed) || !movingListed()) return false;
  auto* self = static_cast<btDbvtProxy*>(leaf->data);
  for (const btDbvtNode* n : movingLeaves_) {
    if (n == leaf || !Intersect(n->volume, leaf->volume)) continue;
    if (!pairCache_->holdsOrRefuses(static_cast<btDbvtProxy*>(n->data), self)) return false;
    ++met;
  }
  return true;
}

}  // namespace engine::physics_detail
