// The broadphase: Bullet's two trees, with many proxies made between two
// questions put into the tree together.
//
// Bullet inserts a proxy by walking down from the root towards the child
// whose box centre is nearer, and never rebalances. A row of objects made
// one after another (crates in a grid, a guard rail's boxes) therefore hangs
// off the tree as a chain as deep as the row is long: every insert, every
// pair query and every ray walks it. Held back and built together, the same
// proxies make a tree about log2(n) deep.
//
// A held proxy is paired at once with what the trees already hold, while
// its object is fresh in the caches; the held ones are paired among
// themselves when they go in. Each pair is added with the older proxy
// first, as Bullet's own pair query adds them, and the set of pairs is the
// one Bullet's one-by-one insertion finds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/physics/physics_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

// The first proxies made after a question go straight in, as Bullet puts
// them: a body or two made and removed in a frame costs what it always did.
// Past this many, the rest are held for one build.
constexpr int kStraightIn = 64;

// Bullet's stage lists, linked through the proxies (btDbvtBroadphase.cpp).
void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) {
    item->links[0]->links[1] = item->links[1];
  } else {
    list = item->links[1];
  }
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

using ProxyPairs = std::vector<std::pair<btDbvtProxy*, btDbvtProxy*>>;  // older, newer

// Every proxy in the trees a new proxy's box meets, in the order Bullet's
// own query for it walks them.
struct Met final : btDbvt::ICollide {
  btDbvtProxy* self;
  ProxyPairs& found;
  Met(btDbvtProxy* p, ProxyPairs& f) : self(p), found(f) {}
  void Process(const btDbvtNode* n) override { found.emplace_back(static_cast<btDbvtProxy*>(n->data), self); }
};

// Pairs among the held proxies, found in one walk of their own tree.
struct HeldPairs final : btDbvt::ICollide {
  ProxyPairs& found;
  explicit HeldPairs(ProxyPairs& f) : found(f) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* x = static_cast<btDbvtProxy*>(a->data);
    auto* y = static_cast<btDbvtProxy*>(b->data);
    if (x->m_uniqueId > y->m_uniqueId) std::swap(x, y);
    found.emplace_back(x, y);
  }
};

// The low ten bits of v, two zero bits after each.
std::uint32_t spread(std::uint32_t v) {
  v = (v | (v << 16)) & 0x030000FFu;
  v = (v | (v << 8)) & 0x0300F00Fu;
  v = (v | (v << 4)) & 0x030C30C3u;
  v = (v | (v << 2)) & 0x09249249u;
  return v;
}

template <class F>
void forEachNode(btDbvtNode* n, F&& visit) {
  if (!n) return;
  if (n->isinternal()) {
    forEachNode(n->childs[0], visit);
    forEachNode(n->childs[1], visit);
  }
  visit(n);
}

}  // namespace

btBroadphaseProxy* BatchedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int group, int mask,
                                                  btDispatcher* dispatcher) {
  ++revision_;
  ++movingRevision_;
  movingFinite_ = movingFinite_ && finiteBox(btDbvtVolume::FromMM(aabbMin, aabbMax));
  if (held_.empty() && madeSinceQuestion_ < kStraightIn) {
    ++madeSinceQuestion_;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  }
  // What Bullet's createProxy does, but the tree and the pairs wait.
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
  proxy->stage = m_stageCurrent;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = nullptr;
  listAppend(proxy, m_stageRoots[m_stageCurrent]);
  // What it meets in the trees is looked up now, while it is fresh in the
  // caches, and paired when it goes in.
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  Met met(proxy, met_);
  m_sets[0].collideTV(m_sets[0].m_root, box, met);
  m_sets[1].collideTV(m_sets[1].m_root, box, met);
  held_.push_back(proxy);
  return proxy;
}

bool BatchedBroadphase::flush() {
  madeSinceQuestion_ = 0;
  if (held_.empty() || flushing_) return false;
  flushing_ = true;
  ++revision_;
  ++movingRevision_;
  btDbvt& tree = m_sets[0];
  // The held proxies' own tree first, and their pairs among themselves,
  // each newer proxy in the order made and its older partners in theirs.
  leaves_.clear();
  spare_.clear();
  for (btDbvtProxy* p : held_) {
    btDbvtNode* leaf = newNode();
    leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
    leaf->childs[1] = nullptr;
    leaf->data = p;
    p->leaf = leaf;
    leaves_.push_back(leaf);
  }
  btDbvtNode* held = buildOver(leaves_);
  found_.clear();
  HeldPairs pairs(found_);
  tree.collideTT(held, held, pairs);
  std::sort(found_.begin(), found_.end(), [](const auto& x, const auto& y) {
    if (x.second->m_uniqueId != y.second->m_uniqueId) return x.second->m_uniqueId < y.second->m_uniqueId;
    return x.first->m_uniqueId < y.first->m_uniqueId;
  });
  // Pairs go to the cache as Bullet's one-by-one making adds them: each
  // proxy in the order made, with what the trees held when it was made,
  // then with the held ones made before it.
  std::size_t m = 0;
  std::size_t f = 0;
  auto add = [this](const std::pair<btDbvtProxy*, btDbvtProxy*>& pair) {
    m_paircache->addOverlappingPair(pair.first, pair.second);
    ++m_newpairs;
  };
  for (btDbvtProxy* p : held_) {
    for (; m < met_.size() && met_[m].second == p; ++m) add(met_[m]);
    for (; f < found_.size() && found_[f].second == p; ++f) add(found_[f]);
  }
  met_.clear();
  // Then into the tree. Rebuilding it whole costs what it holds: worth it
  // when the newcomers are at least half as many, so each pays O(log n);
  // fewer hang beside the old tree under a new root.
  const auto waiting = static_cast<int>(held_.size());
  if (!tree.m_root) {
    tree.m_root = held;
  } else if (2 * waiting >= tree.m_leaves) {
    leaves_.clear();
    forEachNode(tree.m_root, [this](btDbvtNode* n) { (n->isleaf() ? leaves_ : spare_).push_back(n); });
    forEachNode(held, [this](btDbvtNode* n) { (n->isleaf() ? leaves_ : spare_).push_back(n); });
    tree.m_root = buildOver(leaves_);
  } else {
    tree.m_root = join(tree.m_root, held);
  }
  tree.m_root->parent = nullptr;
  tree.m_leaves += waiting;
  for (btDbvtNode* n : spare_) btAlignedFree(n);
  spare_.clear();
  held_.clear();
  flushing_ = false;
  return true;
}

btDbvtNode* BatchedBroadphase::buildOver(std::vector<btDbvtNode*>& leaves) {
  // A box spanning a good part of everything (a ground, a terrain) would
  // swell every node on its way down and draw other leaves' reinserts
  // towards it; such boxes hang at the top instead, in the order made.
  btDbvtVolume all = leaves.front()->volume;
  for (const btDbvtNode* n : leaves) Merge(all, n->volume, all);
  // Measured on the two axes the world spreads along most.
  const btVector3 span = all.Lengths();
  const int shortest = span.minAxis();
  const int a0 = (shortest + 1) % 3;
  const int a1 = (shortest + 2) % 3;
  auto isBig = [&span, a0, a1](const btDbvtNode* n) {
    const btVector3 size = n->volume.Lengths();
    return size[a0] > 0.25f * span[a0] && size[a1] > 0.25f * span[a1];
  };
  large_.clear();
  std::size_t kept = 0;
  for (btDbvtNode* n : leaves) {
    if (leaves.size() > 2 && isBig(n)) {
      large_.push_back(n);
    } else {
      leaves[kept++] = n;
    }
  }
  leaves.resize(kept);
  std::sort(large_.begin(), large_.end(), [](const btDbvtNode* x, const btDbvtNode* y) {
    return static_cast<const btDbvtProxy*>(x->data)->m_uniqueId < static_cast<const btDbvtProxy*>(y->data)->m_uniqueId;
  });
  btDbvtNode* root = nullptr;
  if (!leaves.empty()) {
    sortAlongCurve(leaves);
    root = build(leaves.data(), leaves.data() + leaves.size());
  }
  for (btDbvtNode* n : large_) root = root ? join(root, n) : n;
  return root;
}

btDbvtNode* BatchedBroadphase::join(btDbvtNode* left, btDbvtNode* right) {
  btDbvtNode* node = newNode();
  node->childs[0] = left;
  node->childs[1] = right;
  left->parent = node;
  right->parent = node;
  Merge(left->volume, right->volume, node->volume);
  return node;
}

void BatchedBroadphase::sortAlongCurve(std::vector<btDbvtNode*>& leaves) {
  // Leaves in the order of a Z-curve through their box centres, so each
  // half of the list, and each half of a half, is a compact patch of the
  // world. Ties go by the proxies' ids: the same tree with any library.
  btVector3 lo = leaves.front()->volume.Center();
  btVector3 hi = lo;
  for (const btDbvtNode* n : leaves) {
    lo.setMin(n->volume.Center());
    hi.setMax(n->volume.Center());
  }
  const btVector3 extent = hi - lo;
  btVector3 scale;
  for (int a = 0; a < 3; ++a) scale[a] = extent[a] > 0.0f ? 1023.0f / extent[a] : 0.0f;
  keyed_.clear();
  for (btDbvtNode* n : leaves) {
    const btVector3 q = (n->volume.Center() - lo) * scale;
    std::uint32_t key = 0;
    for (int a = 0; a < 3; ++a) {
      // A box at no real place (NaN) sorts first rather than cast badly.
      const float cell = q[a] >= 0.0f ? std::min(q[a], 1023.0f) : 0.0f;
      key |= spread(static_cast<std::uint32_t>(cell)) << a;
    }
    keyed_.push_back({key, static_cast<const btDbvtProxy*>(n->data)->m_uniqueId, n});
  }
  std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& x, const Keyed& y) {
    return x.key != y.key ? x.key < y.key : x.id < y.id;
  });
  for (std::size_t i = 0; i < keyed_.size(); ++i) leaves[i] = keyed_[i].node;
}

btDbvtNode* BatchedBroadphase::newNode() {
  if (!spare_.empty()) {
    btDbvtNode* n = spare_.back();
    spare_.pop_back();
    return n;
  }
  return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
}

btDbvtNode* BatchedBroadphase::build(btDbvtNode** first, btDbvtNode** last) {
  if (last - first == 1) return *first;
  btDbvtNode** middle = first + (last - first) / 2;
  return join(build(first, middle), build(middle, last));
}

// Every question first puts the held proxies in.

void BatchedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  flush();
  ++revision_;
  ++movingRevision_;
  if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++fixedRevision_;
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BatchedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* /*dispatcher*/) {
  flush();
  ++revision_;
  // Bullet's setAabb, with the fixed set met through its list.
  auto* p = static_cast<btDbvtProxy*>(proxy);
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  movingFinite_ = movingFinite_ && finiteBox(box);
  bool collide = false;
  if (p->stage == STAGECOUNT) {
    // A settled proxy moves again: from the fixed set to the moving one.
    m_sets[1].remove(p->leaf);
    ++fixedRevision_;
    ++movingRevision_;
    p->leaf = m_sets[0].insert(box, p);
    collide = true;
  } else {
    ++m_updates_call;
    if (Intersect(p->leaf->volume, box)) {
      const btVector3 delta = aabbMin - p->m_aabbMin;
      btVector3 velocity(((p->m_aabbMax - p->m_aabbMin) / 2) * m_prediction);
      for (int k = 0; k < 3; ++k) {
        if (delta[k] < 0) velocity[k] = -velocity[k];
      }
      // Nothing to do while the box stays inside its leaf's margin.
      if (m_sets[0].update(p->leaf, box, velocity, gDbvtMargin)) {
        ++m_updates_done;
        collide = true;
      }
    } else {
      m_sets[0].update(p->leaf, box);
      ++m_updates_done;
      collide = true;
    }
  }
  listRemove(p, m_stageRoots[p->stage]);
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  p->stage = m_stageCurrent;
  listAppend(p, m_stageRoots[m_stageCurrent]);
  if (collide) {
    m_needcleanup = true;
    if (!m_deferedcollide) collideWithTrees(p);
  }
}

bool BatchedBroadphase::keepAabb(btBroadphaseProxy* proxy) {
  flush();
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (p->stage == STAGECOUNT || !p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) {
    return false;
  }
  // setAabb's own steps for a box its leaf already holds.
  ++revision_;
  ++m_updates_call;
  listRemove(p, m_stageRoots[p->stage]);
  p->stage = m_stageCurrent;
  listAppend(p, m_stageRoots[m_stageCurrent]);
  return true;
}

void BatchedBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
  flush();
  btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
}

void BatchedBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  flush();
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void BatchedBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  flush();
  ++revision_;
  // The fixed tree changes while Bullet still tidies it after proxies
  // settled, and when the proxies left alone for the last stages settle.
  if (m_fixedleft > 0 || m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) ++fixedRevision_;
  // Those proxies leave the moving set for the fixed one.
  if (m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) ++movingRevision_;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

btOverlappingPairCache* BatchedBroadphase::getOverlappingPairCache() {
  flush();
  return m_paircache;
}

const btOverlappingPairCache* BatchedBroadphase::getOverlappingPairCache() const {
  // The pairs someone reads must include the held proxies'.
  const_cast<BatchedBroadphase*>(this)->flush();
  return m_paircache;
}

void BatchedBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  const_cast<BatchedBroadphase*>(this)->flush();
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}

void BatchedBroadphase::resetPool(btDispatcher* dispatcher) {
  flush();
  ++revision_;
  ++fixedRevision_;
  ++movingRevision_;
  nearFixed_.clear();  // ids start again from an empty broadphase
  btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine::physics_detail
