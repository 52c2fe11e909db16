// Bullet's per-step walks over every collision object, done over the
// moving bodies (and the few static objects that stay awake) only. A level
// has some 180 static objects and a handful of moving ones; Bullet walks all
// of them three times a step: to refresh the boxes of the awake ones, to
// number the moving ones for the islands, and to store their islands. Here
// the walks meet the same objects in the same order (their place in the
// world's object array), so the broadphase, the union-find, the islands and
// the solver's input are Bullet's, and the rest of Bullet's island work (the
// unions from pairs and constraints, the sleeping, the solver's batches)
// runs as it does in Bullet.
#include <algorithm>
#include <atomic>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

// Static and kinematic bodies are in no island; every other object in the
// world is a rigid body in the non-static list (the world only ever adds
// triggers and static solids as static objects).
bool inIslands(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }

}  // namespace

void MovingIslands::settleFixed(btCollisionObject& o) {
  o.setIslandTag(-1);
  o.setCompanionId(-2);
  o.setHitFraction(1.0f);
}

void MovingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  moving_.clear();
  for (int i = 0; i < nonStatic_.size(); ++i) {
    btRigidBody* body = nonStatic_[i];
    body->setCompanionId(-1);
    body->setHitFraction(1.0f);
    if (inIslands(*body)) moving_.push_back(body);
  }
  std::sort(moving_.begin(), moving_.end(), [](const btRigidBody* x, const btRigidBody* y) {
    return x->getWorldArrayIndex() < y->getWorldArrayIndex();
  });
  for (std::size_t k = 0; k < moving_.size(); ++k) moving_[k]->setIslandTag(static_cast<int>(k));
  initUnionFind(static_cast<int>(moving_.size()));
  findUnions(dispatcher, world);
}

void MovingIslands::storeIslandActivationState(btCollisionWorld*) {
  btUnionFind& unions = getUnionFind();
  for (int i = 0; i < nonStatic_.size(); ++i) {
    if (!inIslands(*nonStatic_[i])) settleFixed(*nonStatic_[i]);
  }
  for (std::size_t k = 0; k < moving_.size(); ++k) {
    btRigidBody& body = *moving_[k];
    const int index = static_cast<int>(k);
    body.setIslandTag(unions.find(index));
    // Bullet's island building finds each body by its place in the array.
    unions.getElement(index).m_sz = body.getWorldArrayIndex();
    body.setCompanionId(-1);
  }
}

namespace {
std::atomic<bool> throughBullet{false};
}  // namespace

void setStepWalksThroughBullet(bool on) { throughBullet.store(on, std::memory_order_relaxed); }
bool stepWalksThroughBullet() { return throughBullet.load(std::memory_order_relaxed); }

SimWorld::SimWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), bulletWalks_(stepWalksThroughBullet()) {
  if (bulletWalks_) return;
  batched_ = dynamic_cast<BatchedBroadphase*>(broadphase);
  islands_.setSplitIslands(m_islandManager->getSplitIslands());
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

void SimWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (bulletWalks_) return;
  if (!inIslands(*object)) MovingIslands::settleFixed(*object);
  if (object->isStaticObject() && object->isActive()) {
    if (Entry* e = static_cast<Entry*>(object->getUserPointer())) e->awakeFixedSlot = awakeFixed_.size();
    AwakeFixed fixed;
    fixed.object = object;
    awakeFixed_.push_back(fixed);
  }
}

void SimWorld::removeCollisionObject(btCollisionObject* object) {
  dropAwakeFixed(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SimWorld::dropAwakeFixed(btCollisionObject& object) {
  if (awakeFixed_.empty()) return;
  auto* e = static_cast<Entry*>(object.getUserPointer());
  std::size_t i = e ? e->awakeFixedSlot : kNoSlot;
  if (!e) {
    i = static_cast<std::size_t>(
        std::find_if(awakeFixed_.begin(), awakeFixed_.end(), [&object](const AwakeFixed& f) { return f.object == &object; }) -
        awakeFixed_.begin());
  }
  if (i >= awakeFixed_.size() || awakeFixed_[i].object != &object) return;
  awakeFixed_[i] = awakeFixed_.back();
  awakeFixed_.pop_back();
  if (i < awakeFixed_.size()) {
    if (auto* moved = static_cast<Entry*>(awakeFixed_[i].object->getUserPointer())) moved->awakeFixedSlot = i;
  }
  if (e) e->awakeFixedSlot = kNoSlot;
}

void SimWorld::updateAabbs() {
  if (bulletWalks_ || m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  awake_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->isActive()) awake_.emplace_back(m_nonStaticRigidBodies[i], nullptr);
  }
  for (AwakeFixed& f : awakeFixed_) {
    if (f.object->isActive()) awake_.emplace_back(f.object, &f);
  }
  // The boxes go to the broadphase in Bullet's order, which decides the
  // order pairs are found in. A body a new pair brings back from parking
  // comes back asleep, so Bullet's walk would pass it by too.
  std::sort(awake_.begin(), awake_.end(), [](const auto& x, const auto& y) {
    return x.first->getWorldArrayIndex() < y.first->getWorldArrayIndex();
  });
  for (const auto& [o, fixed] : awake_) {
    // A trigger standing where its box was worked out has that box again.
    if (fixed && fixed->boxed && batched_ &&
        std::memcmp(&fixed->boxedAt, &o->getWorldTransform(), sizeof(btTransform)) == 0 &&
        batched_->keepAabb(o->getBroadphaseHandle())) {
      continue;
    }
    updateSingleAabb(o);
    if (fixed) {
      fixed->boxedAt = o->getWorldTransform();
      fixed->boxed = true;
    }
  }
}

}  // namespace engine::physics_detail
