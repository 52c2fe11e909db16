// Sleeping bodies. Bullet lets a body at rest sleep, but still walks it in
// every per-step list and every pair it has. A sleeper whose only company is
// static solids and other sleepers is parked instead: out of Bullet's lists,
// its pairs dropped, its proxy kept in the broadphase in a group that meets
// only moving things and rays. Whatever comes near pairs with it again,
// which brings it back as a sleeper, and Bullet then wakes it as it would.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

Entry* entryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }
Entry* entryOf(const btBroadphaseProxy* p) {
  return entryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// A parked body is found by rays and by what moves; static solids and other
// parked bodies pass it by.
constexpr int kParkedMask = kGroupRay | kGroupDynamic | kGroupKinematic | kGroupTrigger | kGroupRiderTrigger;

}  // namespace

// --- Bullet's lists -------------------------------------------------------

void SimWorld::predictUnconstraintMotion(btScalar dt) {
  // Bullet predicts the motion of every body, sleeping or not; a sleeping
  // one has none, so it is skipped.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    // Drag is ours (applyDrag): with Bullet's damping off (and its extra
    // damping never on) its damping multiplies the velocities by exactly one.
    if (bulletWalks_ || body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f) {
      body->applyDamping(dt);
    }
    body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
  }
}

void SimWorld::createPredictiveContacts(btScalar dt) {
  // Bullet predicts every moving body's next pose here only to find those
  // that would pass their swept-sphere threshold; while no body has one (the
  // game sets none) the predictions go unused and only the hit fractions
  // are reset.
  bool sweeps = bulletWalks_;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.0f);
    sweeps |= getDispatchInfo().m_useContinuous && body->getCcdSquareMotionThreshold() != 0.0f;
  }
  if (sweeps) {
    btDiscreteDynamicsWorld::createPredictiveContacts(dt);
  } else {
    releasePredictiveContacts();
  }
}

void SimWorld::saveKinematicState(btScalar dt) {
  // Bullet looks through every object, static ones too, for kinematic
  // bodies. Ours are never massless, so each is in the non-static list; each
  // keeps its own state, so the order they are met in does not matter.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(dt);
  }
}

void SimWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (m_nonStaticRigidBodies.size() > before) {
    if (Entry* e = entryOf(body)) e->nonStaticSlot = static_cast<std::size_t>(before);
  }
}

void SimWorld::dropNonStatic(btRigidBody& body) {
  // The same swap with the last one Bullet's own removal does, without its
  // search for the body.
  Entry* e = entryOf(&body);
  if (!e || e->nonStaticSlot == kNoSlot) {
    m_nonStaticRigidBodies.remove(&body);
    return;
  }
  const int i = static_cast<int>(e->nonStaticSlot);
  const int last = m_nonStaticRigidBodies.size() - 1;
  if (i != last) {
    m_nonStaticRigidBodies.swap(i, last);
    if (Entry* moved = entryOf(m_nonStaticRigidBodies[i])) moved->nonStaticSlot = static_cast<std::size_t>(i);
  }
  m_nonStaticRigidBodies.pop_back();
  e->nonStaticSlot = kNoSlot;
}

void SimWorld::keepNonStatic(btRigidBody& body) {
  if (body.isStaticObject()) return;
  if (Entry* e = entryOf(&body)) e->nonStaticSlot = static_cast<std::size_t>(m_nonStaticRigidBodies.size());
  m_nonStaticRigidBodies.push_back(&body);
}

void SimWorld::removeRigidBody(btRigidBody* body) {
  dropNonStatic(*body);
  dropAwakeFixed(*body);
  btCollisionWorld::removeCollisionObject(body);
}

void SimWorld::park(btRigidBody& body) {
  dropNonStatic(body);
  const int i = body.getWorldArrayIndex();
  const int last = m_collisionObjects.size() - 1;
  if (i != last) {
    m_collisionObjects.swap(i, last);
    m_collisionObjects[i]->setWorldArrayIndex(i);
  }
  m_collisionObjects.pop_back();
  body.setWorldArrayIndex(-1);
}

void SimWorld::unpark(btRigidBody& body) {
  body.setWorldArrayIndex(m_collisionObjects.size());
  m_collisionObjects.push_back(&body);
  keepNonStatic(body);
}

// --- pairs ------------------------------------------------------------------

namespace {

// Each pair keeps where it sits in its two objects' lists of partners (in
// the pair's spare word, which Bullet's hashed cache leaves alone), so a
// pair comes off both lists in O(1). The word is a pointer wide: two 32-bit
// halves on 64-bit builds, two 16-bit halves on 32-bit ones (the browser
// build), never past the word. A place that does not fit, or does not match
// when read back, is found by a search instead.
using Half = std::conditional_t<sizeof(void*) >= 2 * sizeof(std::uint32_t), std::uint32_t, std::uint16_t>;
static_assert(2 * sizeof(Half) <= sizeof(btBroadphasePair::m_internalInfo1));
constexpr std::size_t kUnplaced = std::numeric_limits<Half>::max();

Half& sideOf(btBroadphasePair& pair, const btBroadphaseProxy* self) {
  auto* halves = reinterpret_cast<Half*>(&pair.m_internalInfo1);
  return halves[pair.m_pProxy0 == self ? 0 : 1];
}

void place(btBroadphasePair& pair, const btBroadphaseProxy* self, std::size_t i) {
  sideOf(pair, self) = static_cast<Half>(std::min(i, kUnplaced));
}

}  // namespace

void PairCache::link(btBroadphasePair& pair) {
  for (btBroadphaseProxy* self : {pair.m_pProxy0, pair.m_pProxy1}) {
    Entry* e = entryOf(self);
    if (!e) continue;
    place(pair, self, e->paired.size());
    e->paired.push_back(self == pair.m_pProxy0 ? pair.m_pProxy1 : pair.m_pProxy0);
  }
}

void PairCache::unlink(btBroadphasePair& pair) {
  for (btBroadphaseProxy* self : {pair.m_pProxy0, pair.m_pProxy1}) {
    Entry* e = entryOf(self);
    if (!e || e->paired.empty()) continue;
    btBroadphaseProxy* partner = self == pair.m_pProxy0 ? pair.m_pProxy1 : pair.m_pProxy0;
    std::size_t i = sideOf(pair, self);
    if (i >= e->paired.size() || e->paired[i] != partner) {
      const auto found = std::find(e->paired.begin(), e->paired.end(), partner);
      if (found == e->paired.end()) continue;
      i = static_cast<std::size_t>(found - e->paired.begin());
    }
    btBroadphaseProxy* last = e->paired.back();
    e->paired[i] = last;
    e->paired.pop_back();
    if (i == e->paired.size()) continue;
    // The partner moved into slot i: its pair learns the new place.
    if (btBroadphasePair* moved = findPair(self, last)) place(*moved, self, i);
  }
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  if (!needsBroadphaseCollision(a, b)) return nullptr;
  if (btBroadphasePair* known = findPair(a, b)) return known;
  world_.pairAdded(a, b);
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (pair) link(*pair);
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) {
  btBroadphasePair* pair = findPair(a, b);
  if (!pair) return nullptr;
  unlink(*pair);
  return btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) {
  Entry* e = entryOf(proxy);
  if (!e) {
    btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, d);
    return;
  }
  for (btBroadphaseProxy* other : e->paired) {
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, d);
  }
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  Entry* e = entryOf(proxy);
  if (!e) {
    btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, d);
    return;
  }
  while (!e->paired.empty()) {
    btBroadphaseProxy* other = e->paired.back();
    const std::size_t before = e->paired.size();
    removeOverlappingPair(proxy, other, d);
    if (e->paired.size() == before) e->paired.pop_back();  // a link without a pair
  }
}

// --- parking ----------------------------------------------------------------

void WorldImpl::pairAdded(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  // Something met a parked body: it goes back into the simulation asleep,
  // and Bullet decides whether the meeting wakes it.
  for (btBroadphaseProxy* p : {a, b}) {
    Entry* e = entryOf(p);
    if (e && e->parked) unpark(*e);
  }
}

bool WorldImpl::canPark(const Entry& e) const {
  if (!e.body || e.vehicle || e.rigidbody->isKinematic()) return false;
  if (e.body->getActivationState() != ISLAND_SLEEPING) return false;
  // Bullet ties jointed bodies into islands through their constraints.
  if (e.body->getNumConstraintRefs() > 0) return false;
  for (const btBroadphaseProxy* p : e.paired) {
    const int group = p->m_collisionFilterGroup;
    if (group == kGroupStatic || group == kGroupParked) continue;
    // A sleeper beside it may park too; a trigger, a kinematic body or a
    // waking body keeps it in.
    const Entry* other = entryOf(p);
    if (group == kGroupDynamic && other && other->body && !other->body->isActive()) continue;
    return false;
  }
  return true;
}

void WorldImpl::park(Entry& e) {
  btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
  broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher.get());
  sim->park(*e.body);
  proxy->m_collisionFilterGroup = kGroupParked;
  proxy->m_collisionFilterMask = kParkedMask;
  eraseSlot(simulated, e, [](Entry& x) -> std::size_t& { return x.simSlot; });
  e.parked = true;
  ++parkedCount;
}

void WorldImpl::unpark(Entry& e) {
  if (!e.parked) return;
  e.parked = false;
  --parkedCount;
  sim->unpark(*e.body);
  btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
  proxy->m_collisionFilterGroup = kGroupDynamic;
  proxy->m_collisionFilterMask = maskOf(kGroupDynamic);
  addSlot(simulated, e, [](Entry& x) -> std::size_t& { return x.simSlot; });
  // Its pairs with what does not move come back once no broadphase walk is
  // under way (settleUnparked).
  unparkedNow.push_back(&e);
}

void WorldImpl::parkSleepers() {
  for (std::size_t i = 0; i < simulated.size();) {
    Entry& e = *simulated[i];
    if (canPark(e)) {
      park(e);  // the last one moves into slot i
    } else {
      ++i;
    }
  }
}

void WorldImpl::findPairs(Entry& e) {
  btBroadphaseProxy* self = e.object ? e.object->getBroadphaseHandle() : nullptr;
  if (!self) return;
  struct Overlaps : btBroadphaseAabbCallback {
    btBroadphaseProxy* self = nullptr;
    std::vector<btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* p) override {
      if (p != self) found.push_back(const_cast<btBroadphaseProxy*>(p));
      return true;
    }
  } overlaps;
  overlaps.self = self;
  broadphase->aabbTest(self->m_aabbMin, self->m_aabbMax, overlaps);
  btOverlappingPairCache& cache = *broadphase->getOverlappingPairCache();
  for (btBroadphaseProxy* p : overlaps.found) cache.addOverlappingPair(self, p);
}

void WorldImpl::settleUnparked() {
  // Each one may bring back more (a stack); the list is worked off in turn.
  while (!unparkedNow.empty()) {
    Entry* e = unparkedNow.back();
    unparkedNow.pop_back();
    if (e->dead || e->parked) continue;
    findPairs(*e);
  }
}

void WorldImpl::wakeParkedNear(const btCollisionObject& o, bool wakeThem) {
  // Parked bodies have no pairs with static solids: one that moves or goes
  // wakes what rests on it by its box.
  if (parkedCount == 0 || !o.getBroadphaseHandle()) return;
  struct Parked : btBroadphaseAabbCallback {
    std::vector<Entry*> found;
    bool process(const btBroadphaseProxy* p) override {
      if (p->m_collisionFilterGroup == kGroupParked) {
        if (Entry* e = entryOf(p)) found.push_back(e);
      }
      return true;
    }
  } parked;
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, parked);
  for (Entry* e : parked.found) {
    if (wakeThem) {
      wake(*e);
    } else {
      unpark(*e);
    }
  }
  if (!stepping) settleUnparked();
}

void WorldImpl::wake(Entry& e) {
  if (!e.body) return;
  if (e.parked) unpark(e);
  e.body->activate(true);
  if (!stepping) settleUnparked();
}

}  // namespace engine::physics_detail
