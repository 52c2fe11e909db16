#pragma once

// The world's bookkeeping, private to the sources in engine/physics. Bullet
// types are only named here; the sources that use them include Bullet.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collision.h"
#include "engine/ref.h"
#include "engine/transform.h"

class btBroadphaseInterface;
struct btBroadphaseProxy;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btQuaternion;
class btRaycastVehicle;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btTypedConstraint;
class btVector3;
struct btVehicleRaycaster;

namespace engine {

class Collider;
struct HeightField;
class HeightFieldCollider;
class Joint;
class Rigidbody;
class Runtime;
class Transform;
class WheelCollider;

namespace physics_detail {

class RayNeighbourhood;

btVector3 toBt(const glm::vec3& v);
btQuaternion toBt(const glm::quat& q);
btTransform toBt(const glm::vec3& p, const glm::quat& q);
glm::vec3 toGlm(const btVector3& v);
glm::quat toGlm(const btQuaternion& q);

// Changes whenever this transform or one of its ancestors moves.
std::uint64_t chainVersion(const Transform& t);

// The collider's shape at this lossy scale (collider.cpp).
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const glm::vec3& scale);
// A height field's shape, or null without a field (height_field_collider.cpp).
std::unique_ptr<btCollisionShape> makeHeightFieldShape(const HeightFieldCollider& c, const glm::vec3& scale);
// The triangles a height field collider's shape (at this lossy scale) hands
// on for a box in its own space, in order, as contacts ask for them; or,
// without `ours`, as Bullet's own walk of the grid hands them on. The two
// must agree to the bit: tests hold them to it.
struct FieldTriangle {
  glm::vec3 corners[3];
  int part = 0;
  int index = 0;
};
std::vector<FieldTriangle> heightFieldTriangles(const HeightFieldCollider& c, const glm::vec3& scale,
                                                const glm::vec3& lo, const glm::vec3& hi, bool ours);
// True when our height field shape would hand on no triangle for a box in
// its own space, nor for that box `room` wider each way: no point of the
// cells under it comes within `room` of its bottom. False for other shapes.
// The forms taking a collider ask its shape at this lossy scale.
bool heightFieldClearBelow(const btCollisionShape& shape, const btVector3& aabbMin, const btVector3& aabbMax,
                           float room);
bool heightFieldClearBelow(const HeightFieldCollider& c, const glm::vec3& scale, const glm::vec3& lo,
                           const glm::vec3& hi, float room);
// What a pair keeps of the ground between steps: the highest point of the
// cells under a region around its box, in the field's space, as a box's
// bottom is compared with it. With it the same answer comes without walking
// the box's own cells while the box stays inside the region and clear of
// that point; a box leaving the region gets a new one, kFieldRegionSlack
// wider each way across the field.
struct FieldClearance {
  glm::vec2 lo{0.0f};  // the region across the field (x, z)
  glm::vec2 hi{0.0f};
  float top = 0.0f;
  float room = 0.0f;  // the room it was worked out for
  bool known = false;
};
constexpr float kFieldRegionSlack = 2.0f;
bool heightFieldClearBelow(const btCollisionShape& shape, const btVector3& aabbMin, const btVector3& aabbMax,
                           float room, FieldClearance& kept);
bool heightFieldClearBelow(const HeightFieldCollider& c, const glm::vec3& scale, const glm::vec3& lo,
                           const glm::vec3& hi, float room, FieldClearance& kept);
// Bullet's compound pairs against boxes and height fields, skipping the
// steps on which a body's one box is plainly clear of the other and holds
// no contact, which Bullet's walk would spend finding nothing
// (clear_pairs.cpp). Worlds made while pairs go through Bullet leave every
// pair to Bullet's walk: the tests hold the two to the bit. Process-wide.
// The dispatcher's pool of pair algorithms must hand out blocks of at least
// clearPairsAlgorithmSize() bytes; one whose blocks are smaller keeps Bullet's.
void useClearPairs(btCollisionDispatcher& dispatcher);
std::size_t clearPairsAlgorithmSize();
void setPairsThroughBullet(bool on);
// How many pair steps have been skipped so far, in every world.
std::uint64_t clearPairsSkipped();
// The heights a height field shape of ours was made from, with the height
// halfway between its lowest and highest point; null for any other shape.
const HeightField* heightFieldOf(const btCollisionShape& shape, float& middle);
// Wheel rays that skip the chassis and triggers (world_rays.cpp).
std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(btDynamicsWorld& world,
                                                         const btCollisionObject& chassis);
// The gathering of the broadphase that a wheel raycaster of ours shares among
// its rays; null for any other raycaster (world_rays.cpp).
RayNeighbourhood* neighbourhoodOf(btVehicleRaycaster& raycaster);
// Wheel rays answer boxes and height fields themselves and leave only other
// shapes to Bullet. Switched on, they go through Bullet's world ray test for
// everything, as they used to: the baseline benchmarks compare against and
// tests hold the shortcut to. Process-wide.
void setWheelRaysThroughBullet(bool on);
bool wheelRaysThroughBullet();
// Half a wheel's turn about its axle, with its sine and cosine, worked out
// once for each angle the wheel turns to: the tyre posed after a step and
// the axle of the next step both use it (grip_vehicle.cpp).
struct HalfTurn {
  float angle = 0.0f;  // the wheel's whole turn
  float sine = 0.0f, cosine = 1.0f;
};
// The half turn of a wheel now turned to `angle`, worked out afresh only
// when the angle changed.
const HalfTurn& halfTurn(HalfTurn& kept, float angle);
// The raycast vehicle of a body with wheels (grip_vehicle.cpp); `turns`
// keeps its wheels' half turns and outlives it.
std::unique_ptr<btRaycastVehicle> makeGripVehicle(btRigidBody& chassis, btVehicleRaycaster& raycaster,
                                                  std::vector<HalfTurn>& turns);
// Vehicles step with the parts of Bullet's step the game reads, to the bit
// as Bullet's whole step gives them. Switched on, they take Bullet's whole
// step, as they used to: tests hold ours to it. Process-wide.
void setVehicleStepsThroughBullet(bool on);
// Worlds made while this is on walk every collision object for their
// islands and predict every moving body for swept contacts, as Bullet's own
// step does, instead of only the moving bodies (and only when one sweeps):
// the baseline tests hold the shortcuts to, bit for bit. Process-wide.
void setStepWalksThroughBullet(bool on);
bool stepWalksThroughBullet();
// The solver works its rows four floats at a time, to the bit as Bullet's
// own rows. Worlds made while this is on keep Bullet's rows: the baseline
// tests hold ours to. Process-wide (packed_row_solver.cpp).
void setSolverRowsThroughBullet(bool on);
// A hitch between two bodies forms as a HitchConstraint, which gives the
// solver the rows Bullet's six-degree joint gives, to the bit. Joints formed
// while this is on are Bullet's joint: the baseline the tests hold ours to.
// Process-wide (world_vehicles.cpp).
void setHitchesThroughBullet(bool on);
// The broadphase meets settled proxies through a packed list of the fixed
// tree's leaves, and a moving proxy's held pairs with the other moving ones
// through a list of that set's leaves. Switched on, it walks both trees as
// Bullet does: the reference tests hold the lists to. Process-wide
// (broadphase.cpp).
void setTreesWalked(bool on);

struct WheelRayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float fraction = 1.0f;
  const Collider* collider = nullptr;
};

// Broadphase groups; bit 0 is Bullet's default group, which ray queries use.
enum Group : int {
  kGroupRay = 1 << 0,
  kGroupDynamic = 1 << 1,
  kGroupKinematic = 1 << 2,
  kGroupStatic = 1 << 3,
  kGroupTrigger = 1 << 4,       // a static trigger
  kGroupRiderTrigger = 1 << 5,  // a trigger riding on a rigid body
  kGroupParked = 1 << 6,        // a sleeping body taken out of the simulation
};
int maskOf(int group);

// Adds an item to a list and notes its index; removal swaps the last item
// into its place, so either costs O(1).
template <class T, class SlotOf>
void addSlot(std::vector<T*>& list, T& item, SlotOf slotOf) {
  slotOf(item) = list.size();
  list.push_back(&item);
}
template <class T, class SlotOf>
void eraseSlot(std::vector<T*>& list, T& item, SlotOf slotOf) {
  std::size_t& slot = slotOf(item);
  if (slot == ~std::size_t{0} || slot >= list.size() || list[slot] != &item) return;
  T* last = list.back();
  list[slot] = last;
  slotOf(*last) = slot;
  list.pop_back();
  slot = ~std::size_t{0};
}

struct Vehicle {
  ~Vehicle();
  std::vector<HalfTurn> turns;  // by wheel index
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelCollider*> wheels;  // by wheel index; null once gone
  std::unique_ptr<btTransform> posed;  // the chassis as the last step left it, for the tyres
  glm::quat posedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool posedRotationKnown = false;
};

// One collision object: a rigid body with the compound of its solid
// colliders, or one standalone collider (a static solid, or a trigger that
// may ride on a rigid body).
struct WorldImpl;
class SimWorld;
class PairCache;
class BatchedBroadphase;

// Index of an item in the list that holds it, for removal in O(1).
constexpr std::size_t kNoSlot = ~std::size_t{0};

// One collision object: a rigid body with the compound of its solid
// colliders, or one standalone collider (a static solid, or a trigger that
// may ride on a rigid body). It watches its transform, so only what moved is
// synced each step.
struct Entry final : Transform::Watch {
  Entry(WorldImpl& world, Transform& watched);
  ~Entry();
  void poseChanged() override;

  WorldImpl& world;
  Transform& watched;
  Rigidbody* rigidbody = nullptr;
  Collider* collider = nullptr;
  bool isBody() const { return collider == nullptr; }

  // Compound children by child index; a removed part leaves a null until
  // the body is rebuilt.
  std::vector<Collider*> parts;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the root shape last
  std::unique_ptr<btCollisionObject> object;
  btRigidBody* body = nullptr;  // the object as a rigid body; null for triggers
  glm::vec3 scale{1.0f};
  glm::vec3 lastVelocity{0.0f};
  std::uint64_t version = ~0ull;
  bool rebuild = true;

  std::unique_ptr<Vehicle> vehicle;
  std::vector<WheelCollider*> nextWheels;  // the wheels under this body, in order
  bool wheelsChanged = false;

  std::size_t slot = kNoSlot;         // in WorldImpl::entries
  std::size_t movedSlot = kNoSlot;    // in WorldImpl::moved
  std::size_t simSlot = kNoSlot;      // in WorldImpl::simulated (bodies in Bullet's lists)
  std::size_t nonStaticSlot = kNoSlot;  // in Bullet's list of non-static bodies
  std::size_t awakeFixedSlot = kNoSlot;  // in the world's list of static objects added awake
  bool pendingBuild = false;
  bool parked = false;
  bool dead = false;      // removed; freed once no queue can hold it
  bool watching = true;
  // Objects whose broadphase boxes overlap this one's (Bullet's pairs).
  std::vector<btBroadphaseProxy*> paired;
  // Keys of the contacts this entry holds while both sides sleep.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> frozen;

  Collider* colliderAt(int childIndex) const;
};

// Where a body's or a collider's Bullet object sits; a body's frame is at
// its centre of mass (world_bodies.cpp).
struct Frame {
  glm::vec3 position;
  glm::quat rotation;
};
Frame bodyFrame(const Rigidbody& rb);
Frame colliderFrame(const Collider& c);

// The world box of a body's compound of boxes (half sizes, placed in the
// body's frame) at a pose, as the world's compounds work it out, or with
// `bullets` as Bullet's own compound does: tests hold the two to the bit.
// Worlds made while the step walks through Bullet use Bullet's compound.
struct BoxPart {
  glm::vec3 half;
  Frame at;
};
void bodyCompoundBox(const std::vector<BoxPart>& parts, const Frame& pose, bool bullets, glm::vec3& lo,
                     glm::vec3& hi);

int groupOf(const Entry& e);
int maskFor(const Entry& e);

struct JointState {
  ~JointState();
  Joint* joint = nullptr;
  Entry* a = nullptr;
  Entry* b = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
};

// A pair of colliders touching, keyed by their ids (lower first) so every
// walk over pairs runs in the same order in every run.
struct Touch {
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  float depth = 0.0f;  // deepest signed distance seen this step
};

struct ContactEvent {
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger = false;
  bool enter = true;
  // Seen from a; b's side flips the normals and the velocity.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
};

struct WorldImpl {
  explicit WorldImpl(Runtime& runtime);
  ~WorldImpl();

  void step(float dt);

  // Registration (world_bodies.cpp). Each change queues only what it
  // touches; refresh() settles the queues. Removal takes effect at once, so
  // no Bullet object outlives the component it stands for.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void colliderChanged(Collider& c);
  void bodyChanged(Entry& e);
  void bodyReshaped(Entry& e);  // kinematic or centre of mass: built afresh at once
  void refresh();
  void syncPoses();
  void applyDrag(float dt);
  void writeBack();
  Rigidbody* ownerOf(const Collider& c) const;
  void pend(Collider& c);
  void pendSubtree(Transform& t, const Rigidbody* stopAt);
  void resolve(Collider& c);
  void detachPart(Collider& c);
  Entry& newEntry(Transform& watched);
  void destroyEntry(Entry* e);
  void buildStandalone(Entry& e);
  void buildBody(Entry& e);
  void addToWorld(Entry& e);
  void removeFromWorld(Entry& e);
  void placeFromTransform(Entry& e, bool resetMotion);
  void applyBodySettings(Entry& e);
  void settleActivation(Entry& e);
  void queueMoved(Entry& e);
  void wakeTouching(Entry& e);
  // Puts proxies the broadphase holds back into its tree and pairs them;
  // bodies those pairs bring back from parking find their other pairs.
  void settleBroadphase();

  // Sleeping bodies (world_sleep.cpp). A body asleep with nothing but
  // static solids and other sleepers around is parked: out of Bullet's
  // per-step lists and pairs, but still in the broadphase, so rays find it
  // and anything that comes near brings it back.
  void wake(Entry& e);
  void unpark(Entry& e);
  void parkSleepers();
  bool canPark(const Entry& e) const;
  void park(Entry& e);
  void findPairs(Entry& e);
  // Parked bodies within o's box come back: woken, or (for a trigger that
  // meets them) still asleep.
  void wakeParkedNear(const btCollisionObject& o, bool wakeThem);
  void settleUnparked();
  void pairAdded(btBroadphaseProxy* a, btBroadphaseProxy* b);
  void pairRemoved(btBroadphaseProxy* a, btBroadphaseProxy* b);

  // Contacts (world_contacts.cpp).
  void collectContacts();
  void dispatchContacts();
  void forgetPairs(const Collider& c);
  void thaw(Entry& e);

  // Wheels and joints (world_vehicles.cpp).
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);
  void pendWheel(WheelCollider& w);
  void wheelsChanged(Entry& e);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void refreshVehicles();
  void refreshJoints();
  void dropVehicle(Entry& e);
  void dropConstraints(const Entry& e);
  void driveVehicles(float dt);
  void applyAntiRoll(Entry& e);
  void readWheels(float dt);
  // Where a simulated wheel's tyre stands after the last step.
  void poseWheel(const WheelCollider& w);
  // One ray as a wheel of `chassis` casts it (null: a ray that skips no body).
  // `together`: as one of a vehicle's wheels, sharing what the world's rays
  // cast before it gathered from the broadphase.
  bool castWheelRay(const glm::vec3& from, const glm::vec3& to, const Rigidbody* chassis, WheelRayHit& hit,
                    bool together = false);

  Runtime& runtime;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<PairCache> pairs;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  BatchedBroadphase* batched = nullptr;  // the same broadphase, as ours
  std::unique_ptr<RayNeighbourhood> togetherRays;  // castWheelRay's, made on first use
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  SimWorld* sim = nullptr;  // the same world, as ours
  bool stepping = false;    // inside Bullet's step: no broadphase changes of our own

  std::vector<std::unique_ptr<Entry>> entries;
  std::vector<std::unique_ptr<Entry>> graveyard;  // removed, freed at the end of refresh()
  std::vector<Collider*> colliders;  // in the world
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
  std::vector<std::unique_ptr<JointState>> joints;
  std::uint64_t nextId = 1;

  // Work queues; removed items leave a null.
  std::vector<Collider*> pending;   // colliders whose owner or shape is to be settled
  std::vector<Entry*> toBuild;      // bodies whose compound is to be rebuilt
  std::vector<WheelCollider*> pendingWheels;
  std::vector<Entry*> wheelOwners;  // bodies whose set of wheels may have changed
  bool jointsDirty = false;
  std::vector<Entry*> moved;        // entries whose transform moved since the last sync
  std::vector<Entry*> movedScratch;
  const Entry* writing = nullptr;   // the body writeBack is placing (its own move is no news)

  std::vector<Entry*> simulated;    // bodies in Bullet's lists (not parked)
  std::vector<Entry*> vehicles;     // bodies with wheels, in the order they got them
  std::vector<Entry*> unparkedNow;  // bodies brought back whose pairs are still to find
  std::size_t parkedCount = 0;

  std::vector<Touch> touching;  // sorted by (lo, hi)
  std::vector<Touch> seen;
  std::vector<Touch> merged;
  std::vector<Touch> thawed;
  std::vector<ContactEvent> events;
  struct KeyHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const {
      return static_cast<std::size_t>(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  // Contacts between two sleepers, kept aside so a step does not walk them.
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Touch, KeyHash> frozen;
};

}  // namespace physics_detail
}  // namespace engine
