#pragma once

// Bullet's world and pair cache as the engine runs them. They name Bullet
// types, so only sources in engine/physics include this.

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

struct WorldImpl;

// Removal from Bullet's lists costs O(1), and a parked body leaves them
// while its broadphase proxy stays, so rays still find it.
class SimWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  using btDiscreteDynamicsWorld::addRigidBody;

  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void park(btRigidBody& body);
  void unpark(btRigidBody& body);

 protected:
  void predictUnconstraintMotion(btScalar dt) override;

 private:
  void dropNonStatic(btRigidBody& body);
  void keepNonStatic(btRigidBody& body);
};

// Keeps, for every object, the objects it is paired with, so removing an
// object's pairs costs what it has rather than a walk over every pair, and
// tells the world of each new pair (which brings a parked body back).
class PairCache final : public btHashedOverlappingPairCache {
 public:
  explicit PairCache(WorldImpl& world) : world_(world) {}

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;

 private:
  void link(btBroadphasePair& pair);
  void unlink(btBroadphasePair& pair);

  WorldImpl& world_;
};

}  // namespace engine::physics_detail
