#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include "engine/log.h"
#include "engine/physics/closest_hit_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/packed_row_solver_internal.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world_sim_internal.h"
#include "engine/transform.h"

namespace engine {

namespace physics_detail {

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform toBt(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

std::uint64_t chainVersion(const Transform& t) {
  std::uint64_t sum = 0;
  for (const Transform* p = &t; p; p = p->parent()) sum += p->version();
  return sum;
}

int maskOf(int group) {
  // Static shapes meet only what moves; kinematic bodies push dynamic ones
  // and fire triggers but pass through static shapes.
  // Parked sleepers meet what moves, never static solids.
  constexpr int kAll = kGroupRay | kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupTrigger |
                       kGroupRiderTrigger | kGroupParked;
  switch (group) {
    case kGroupKinematic:
      return kGroupRay | kGroupDynamic | kGroupTrigger | kGroupRiderTrigger | kGroupParked;
    case kGroupStatic:
      return kGroupRay | kGroupDynamic | kGroupRiderTrigger;
    case kGroupTrigger:
      return kGroupRay | kGroupDynamic | kGroupKinematic | kGroupRiderTrigger | kGroupParked;
    default:
      return kAll;
  }
}

WorldImpl::WorldImpl(Runtime& rt) : runtime(rt) {
  // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair
  // algorithms, about 4.4 MB written through when the world is made. Twelve
  // levels played through peak at 11 manifolds and 23 algorithms; past a
  // pool's end Bullet takes them from the heap, so a crowded world still
  // works, only its extra pairs are not pooled.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  pools.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(clearPairsAlgorithmSize());
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  useClearPairs(*dispatcher);
  pairs = std::make_unique<PairCache>(*this);
  auto tree = std::make_unique<BatchedBroadphase>(pairs.get());
  batched = tree.get();
  broadphase = std::move(tree);
  solver = std::make_unique<PackedRowSolver>();
  auto simWorld = std::make_unique<SimWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  sim = simWorld.get();
  world = std::move(simWorld);
  world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Only moving objects get fresh boxes each step; placeFromTransform
  // refreshes the ones we move ourselves.
  world->setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
  // Normally empty by now (scenes unload first); anything left is cut loose
  // so its destructor does not call back into a dead world.
  while (!joints.empty()) removeJoint(*joints.back()->joint);
  while (!wheels.empty()) removeWheel(*wheels.back());
  while (!bodies.empty()) removeBody(*bodies.back());
  while (!colliders.empty()) removeCollider(*colliders.back());
  graveyard.clear();
}

void WorldImpl::settleBroadphase() {
  if (batched->flush() && !stepping) settleUnparked();
}

void WorldImpl::step(float dt) {
  refresh();
  settleBroadphase();
  syncPoses();
  applyDrag(dt);
  driveVehicles(dt);
  stepping = true;
  world->stepSimulation(dt, 0, dt);
  stepping = false;
  writeBack();
  readWheels(dt);
  collectContacts();
  parkSleepers();
  dispatchContacts();
}

}  // namespace physics_detail

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<WorldImpl>(runtime)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Runtime& runtime) {
  if (auto* w = runtime.system<PhysicsWorld>()) return *w;
  return runtime.addSystem<PhysicsWorld>(runtime);
}

void PhysicsWorld::fixedStep(double dt) { impl_->step(static_cast<float>(dt)); }

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  impl_->world->setGravity(toBt(g));
  // Bodies take the world's gravity when added; update the ones already in.
  for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
    Entry& e = *impl_->entries[i];
    if (e.body && e.rigidbody && e.rigidbody->useGravity()) {
      e.body->setGravity(toBt(g));
      if (e.isBody()) impl_->wake(e);
    }
  }
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
  const float len = glm::length(direction);
  if (len < 1e-6f || !(maxDistance > 0.0f)) {
    Log::warning("Physics::raycast needs a non-zero direction and a positive distance");
    return false;
  }
  WorldImpl& w = *impl_;
  w.refresh();
  w.settleBroadphase();
  w.syncPoses();
  w.world->updateAabbs();
  const glm::vec3 end = origin + direction / len * maxDistance;
  ClosestHit cb(toBt(origin), toBt(end), nullptr, hitTriggers);
  w.world->rayTest(toBt(origin), toBt(end), cb);
  if (!cb.hasHit()) return false;
  const auto* e = static_cast<const Entry*>(cb.m_collisionObject->getUserPointer());
  hit.point = toGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = e ? (e->isBody() ? e->colliderAt(cb.childIndex) : e->collider) : nullptr;
  hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  return true;
}

std::size_t PhysicsWorld::objectCount() const {
  return static_cast<std::size_t>(impl_->world->getNumCollisionObjects()) + impl_->parkedCount;
}

glm::vec3 Physics::gravity() { return PhysicsWorld::of(Runtime::current()).gravity(); }
void Physics::setGravity(const glm::vec3& g) { PhysicsWorld::of(Runtime::current()).setGravity(g); }
bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, bool hitTriggers) {
  return PhysicsWorld::of(Runtime::current()).raycast(origin, direction, maxDistance, hit,
                                                      hitTriggers);
}

}  // namespace engine
