#pragma once

// Bullet's world and pair cache as the engine runs them. They name Bullet
// types, so only sources in engine/physics include this.

#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {
struct HeightField;
}

namespace engine::physics_detail {

struct WorldImpl;
class BatchedBroadphase;

// What a wheel ray reads of an object's shape, the shapes it answers itself
// told apart (world_rays.cpp). Shapes are never changed once made.
struct RayGround {
  enum class Kind : std::uint8_t { other, box, field };
  static RayGround of(btCollisionObject& object);

  btCollisionObject* object = nullptr;
  const btCollisionShape* shape = nullptr;
  Kind kind = Kind::other;
  float middle = 0.0f;               // a height field's
  const HeightField* field = nullptr;
  btVector3 size{0, 0, 0};           // a box's half extents with its margin, or a field's scaling
};

// Bullet's islands, worked out over the bodies that move. Bullet numbers
// them by walking every collision object, static ones too (a level has some
// 180 of those and a handful of moving bodies); these are numbered in the
// same order, their place in the world's object array, so the union-find,
// the islands and their order come out as Bullet's (world_islands.cpp).
// What Bullet's walk gives every static object each step (no island, no
// companion, a full hit fraction) it is given once, when added.
class MovingIslands final : public btSimulationIslandManager {
 public:
  explicit MovingIslands(const btAlignedObjectArray<btRigidBody*>& nonStatic) : nonStatic_(nonStatic) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
  static void settleFixed(btCollisionObject& o);

 private:
  const btAlignedObjectArray<btRigidBody*>& nonStatic_;  // Bullet's list of non-static bodies
  std::vector<btRigidBody*> moving_;                      // in object-array order
};

// Removal from Bullet's lists costs O(1), and a parked body leaves them
// while its broadphase proxy stays, so rays still find it.
class SimWorld final : public btDiscreteDynamicsWorld {
 public:
  SimWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
           btCollisionConfiguration* config);
  using btDiscreteDynamicsWorld::addRigidBody;

  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  // Bullet's walk of every object for the awake ones, over the moving
  // bodies and the static objects that are awake (triggers) only, in the
  // order Bullet's walk meets them (world_islands.cpp).
  void updateAabbs() override;
  void removeRigidBody(btRigidBody* body) override;
  void park(btRigidBody& body);
  void unpark(btRigidBody& body);

 protected:
  void predictUnconstraintMotion(btScalar dt) override;
  void createPredictiveContacts(btScalar dt) override;
  void saveKinematicState(btScalar dt) override;

 private:
  void dropNonStatic(btRigidBody& body);
  void keepNonStatic(btRigidBody& body);

  void dropAwakeFixed(btCollisionObject& object);

  MovingIslands islands_{m_nonStaticRigidBodies};
  // Static objects added awake (triggers). A static object's activation
  // never changes once added: triggers stay awake, solids asleep. Only the
  // world moves them, so while one stands where its box was last worked
  // out, that box is the one Bullet would work out again.
  struct AwakeFixed {
    btCollisionObject* object = nullptr;
    btTransform boxedAt = btTransform::getIdentity();
    bool boxed = false;  // its box refreshed at boxedAt
  };
  std::vector<AwakeFixed> awakeFixed_;
  // This step's awake objects in array order, with their record if static.
  std::vector<std::pair<btCollisionObject*, AwakeFixed*>> awake_;
  BatchedBroadphase* batched_ = nullptr;  // the broadphase, if ours
  bool bulletWalks_ = false;  // made while stepWalksThroughBullet() was on
};

// Keeps, for every object, the objects it is paired with, so removing an
// object's pairs costs what it has rather than a walk over every pair, and
// tells the world of each new pair (which brings a parked body back).
class PairCache final : public btHashedOverlappingPairCache {
 public:
  explicit PairCache(WorldImpl& world) : world_(world) {}

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  // True when adding the pair would change nothing: it is held, or filtered out.
  bool holdsOrRefuses(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    return !needsBroadphaseCollision(a, b) || findPair(a, b);
  }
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
// False for a box with a NaN or infinite bound, which meets nothing yet can
// keep Bullet's tree walks out of the boxes above it.
bool finiteBox(const btDbvtVolume& v);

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
  // What setAabb does for the box the proxy already has, when that comes to
  // no more than marking it moved this stage (it is in the moving set, and
  // its leaf holds the box); false, having done nothing but put held
  // proxies in, when setAabb would do more.
  bool keepAabb(btBroadphaseProxy* proxy);

  // Moves on whenever either tree may have changed: a proxy made, moved or
  // removed, held ones put in, or the trees tidied by a pair query.
  std::uint64_t revision() const { return revision_; }
  // Moves on whenever the fixed tree (the proxies that have settled) may
  // have changed; most steps it stands still while the moving set changes.
  std::uint64_t fixedRevision() const { return fixedRevision_; }
  // The leaves of the moving set, and of the fixed set, whose boxes meet
  // box, in the order Bullet's walks of that tree meet them: depth first,
  // the second child first. Neither puts held proxies in (flush first).
  void movingMeeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out);
  void fixedMeeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out);

 private:
  // The fixed tree's leaves listed in the order of Bullet's walks, with the
  // box of each run of kRun of them: a query reads a few short runs of
  // packed boxes instead of chasing pointers down a tree that settled
  // proxies, put in one at a time, make deep. A leaf meets a box exactly
  // when its box does and every box above it does, and those hold its box,
  // so the list finds what the walk finds, in its order.
  static constexpr int kRun = 8;
  // How far around a moving proxy's box its fixed neighbours are gathered
  // (a body at 30 m/s moves 0.6 m a step), and how many proxies keep them.
  static constexpr btScalar kNearReach = 2.0f;
  static constexpr std::size_t kNearFixedKept = 32;
  struct NearLeaf {
    btDbvtVolume box;
    const btDbvtNode* node;
  };
  struct NearFixed {
    int id = 0;  // the proxy's, never used again while the broadphase holds any
    std::uint64_t at = ~std::uint64_t{0};  // the fixed revision gathered at
    btDbvtVolume region;
    std::vector<NearLeaf> leaves;
  };
  NearFixed& nearFixedOf(int id);
  bool fixedListed();
  template <class F>
  void forFixedMeeting(const btDbvtVolume& box, F&& found);
  void collideWithTrees(btDbvtProxy* proxy);
  // A handful of proxies move at a time. Their leaves, listed while the
  // moving set holds the same ones, are met in one pass over the list;
  // when every pair that finds is held already, the pairs Bullet's walk of
  // the tree would add are all held, and only their count is Bullet's to
  // keep (it sizes the next pair clean-up).
  bool movingListed();
  bool movingPairsHeld(const btDbvtNode* leaf, int& met);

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
  std::vector<const btDbvtNode*> walk_;
  std::vector<const btDbvtNode*> fixedLeaves_;
  std::vector<btDbvtVolume> fixedBoxes_;
  std::vector<btDbvtVolume> runBoxes_;
  std::vector<NearFixed> nearFixed_;
  std::vector<const btDbvtNode*> movingLeaves_;
  std::uint64_t movingRevision_ = 0;  // moves on whenever the moving set may gain or lose a leaf
  std::uint64_t movingListedAt_ = ~std::uint64_t{0};
  bool movingFinite_ = true;  // no box that went into the moving set was NaN or infinite
  PairCache* pairCache_ = nullptr;  // the pair cache, if ours
  bool pairsAsked_ = false;
  std::uint64_t fixedRevision_ = 0;
  std::uint64_t listedAt_ = ~std::uint64_t{0};
  bool listUsable_ = false;  // no box in the fixed tree is NaN or infinite
  std::uint64_t revision_ = 0;
  int madeSinceQuestion_ = 0;
  bool flushing_ = false;
};

// Broadphase ray tests for short rays cast near one another: a vehicle's
// wheels, cast one after another within a step and again the next step a
// little further on. The first ray's surroundings are gathered in one query
// of the trees and kept; each ray after it that lies well inside them tests
// only those leaves. A leaf's box that a ray passes through lies inside
// every box above it in its tree, so these are the leaves Bullet's own ray
// test reports, called back in its order. The moving set's share is gathered
// again whenever anything changed; the fixed set's is kept across steps
// until that tree changes or a ray leaves the surroundings.
class RayNeighbourhood {
 public:
  // With `skip`, the rays' callback ignores that object (a vehicle's own
  // chassis, which every one of its rays starts in): its leaves are left out.
  explicit RayNeighbourhood(BatchedBroadphase& broadphase, const btCollisionObject* skip = nullptr)
      : broadphase_(broadphase), skip_(skip) {}

  // Bullet's broadphase ray test from `from` to `to`; the callback holds the
  // ray's direction and length as Bullet's does. A callback of a final type
  // is called directly, and one that takes a RayGround is handed the leaf's
  // object described.
  template <class Callback>
  void rayTest(const btVector3& from, const btVector3& to, Callback& callback);

  // The rays to come lie within [lo, hi] (a vehicle's wheels, all placed
  // before the first casts): the surroundings are gathered around them all,
  // so a long vehicle's rays need not gather again from one end to the other,
  // and each ray walks only the leaves near that box.
  void expect(const btVector3& lo, const btVector3& hi);

 private:
  // A gathered leaf: its box as Bullet's ray test of boxes takes it.
  struct Leaf {
    btVector3 bounds[2];
    const btBroadphaseProxy* proxy;
    RayGround ground;
  };
  // A leaf whose box lies this far outside the ray's own box on any axis
  // cannot pass Bullet's ray test of boxes: past the ray's end its entry
  // distance rounds to more than the ray's length, and behind its start to
  // less than nothing. A float's rounding within kFarthest is under 0.01 m.
  static constexpr btScalar kRayBoxMargin = 0.05f;

  // The leaves a ray within [lo, hi] may pass through, in Bullet's order (a
  // leaf left out could not pass Bullet's ray test of boxes); null when such
  // a ray goes to the broadphase itself.
  const std::vector<Leaf>* leavesFor(const btVector3& lo, const btVector3& hi);
  void leaveOutSkipped(std::vector<const btDbvtNode*>& leaves) const;
  // Whether [outerLo, outerHi] holds [lo, hi].
  static bool contains(const btVector3& outerLo, const btVector3& outerHi, const btVector3& lo, const btVector3& hi) {
    for (int k = 0; k < 3; ++k) {
      if (!(outerLo[k] <= lo[k] && hi[k] <= outerHi[k])) return false;
    }
    return true;
  }
  // Whether boxes [aLo, aHi] and [bLo, bHi] overlap; true when either holds a NaN.
  static bool mayMeet(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
    for (int k = 0; k < 3; ++k) {
      if (aLo[k] > bHi[k] || aHi[k] < bLo[k]) return false;
    }
    return true;
  }

  BatchedBroadphase& broadphase_;
  const btCollisionObject* skip_;
  std::uint64_t revision_ = ~std::uint64_t{0};
  std::uint64_t fixedRevision_ = ~std::uint64_t{0};
  btVector3 lo_{0, 0, 0};
  btVector3 hi_{0, 0, 0};
  std::vector<const btDbvtNode*> moving_;
  std::vector<const btDbvtNode*> fixed_;
  // The gathered leaves near [nearLo_, nearHi_] (the expected rays' box, or
  // the ray's own), moving ones first; made again after any gathering.
  // `settled_`: a ray within that box needs nothing gathered while the
  // broadphase stands (the box lies well inside the gathering).
  btVector3 nearLo_{0, 0, 0};
  btVector3 nearHi_{0, 0, 0};
  bool listed_ = false;
  bool settled_ = false;
  std::vector<Leaf> near_;
};

template <class Callback>
void RayNeighbourhood::rayTest(const btVector3& from, const btVector3& to, Callback& callback) {
  btVector3 lo = from;
  btVector3 hi = from;
  lo.setMin(to);
  hi.setMax(to);
  // The wheels after a vehicle's first find their list as it stands.
  const std::vector<Leaf>* leaves = listed_ && settled_ && revision_ == broadphase_.revision() &&
                                            contains(nearLo_, nearHi_, lo, hi)
                                        ? &near_
                                        : leavesFor(lo, hi);
  if (!leaves) {
    broadphase_.rayTest(from, to, callback, btVector3(0, 0, 0), btVector3(0, 0, 0));
    return;
  }
  // Bullet's ray test of each leaf, with its arithmetic (a ray has no box of
  // its own, so the leaf's box is tested as it stands).
  for (const Leaf& leaf : *leaves) {
    btScalar tmin = 1.0f;
    if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, leaf.bounds, tmin, 0.0f,
                   callback.m_lambda_max)) {
      if constexpr (requires { callback.process(leaf.ground); }) {
        callback.process(leaf.ground);
      } else {
        callback.process(leaf.proxy);
      }
    }
  }
}

}  // namespace engine::physics_detail
