#pragma once

// Bullet's world and pair cache as the engine runs them. They name Bullet
// types, so only sources in engine/physics include this.

#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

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

// Bullet's two-tree broadphase. The first few proxies made after any
// question to it go straight in, as Bullet puts them; past those, the rest
// (a level or a crowd of props loading) are held back and get a tree built
// over them in one go when the broadphase is next asked anything, where
// Bullet's one-by-one insertion of a row of objects makes a chain as deep
// as the row is long. The pairs are the ones Bullet's one-by-one insertion
// finds, added proxy by proxy in the order made (broadphase.cpp).
class BatchedBroadphase final : public btDbvtBroadphase {
 public:
  using btDbvtBroadphase::btDbvtBroadphase;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;

  // Puts the held proxies into the tree and pairs them; true if it had any.
  bool flush();

 private:
  btDbvtNode* buildOver(std::vector<btDbvtNode*>& leaves);
  void sortAlongCurve(std::vector<btDbvtNode*>& leaves);
  btDbvtNode* build(btDbvtNode** first, btDbvtNode** last);
  btDbvtNode* join(btDbvtNode* left, btDbvtNode* right);
  btDbvtNode* newNode();

  std::vector<btDbvtProxy*> held_;  // in the order they were made
  std::vector<btDbvtNode*> leaves_;
  std::vector<btDbvtNode*> spare_;  // the old tree's inner nodes, used again
  std::vector<btDbvtNode*> large_;
  struct Keyed {
    std::uint32_t key;
    int id;
    btDbvtNode* node;
  };
  std::vector<Keyed> keyed_;
  std::vector<std::pair<btDbvtProxy*, btDbvtProxy*>> met_;    // a held proxy, with what it met when made
  std::vector<std::pair<btDbvtProxy*, btDbvtProxy*>> found_;  // two held proxies that meet
  int madeSinceQuestion_ = 0;
  bool flushing_ = false;
};

}  // namespace engine::physics_detail
