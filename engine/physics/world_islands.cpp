// Simulation islands over the moving bodies only. Bullet's island manager
// walks every collision object twice a step to number the few that move and
// to store their islands; static objects only ever get the same three values
// from it. Here the walks go over Bullet's list of non-static bodies, in the
// order Bullet's walk meets them, and the rest of Bullet's island work (the
// unions from pairs and constraints, the sleeping, the solver's batches)
// runs as it does in Bullet.
#include <algorithm>
#include <atomic>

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
  if (!bulletWalks_ && !inIslands(*object)) MovingIslands::settleFixed(*object);
}

}  // namespace engine::physics_detail
