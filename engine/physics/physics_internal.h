#pragma once

// The world's bookkeeping, private to the sources in engine/physics. Bullet
// types are only named here; the sources that use them include Bullet.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collision.h"
#include "engine/ref.h"

class btBroadphaseInterface;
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
// The heights a height field shape of ours was made from, with the height
// halfway between its lowest and highest point; null for any other shape.
const HeightField* heightFieldOf(const btCollisionShape& shape, float& middle);
// Wheel rays that skip the chassis and triggers (world_rays.cpp).
std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(btDynamicsWorld& world,
                                                         const btCollisionObject& chassis);
// Wheel rays answer boxes and height fields themselves and leave only other
// shapes to Bullet. Switched on, they go through Bullet's world ray test for
// everything, as they used to: the baseline benchmarks compare against and
// tests hold the shortcut to. Process-wide.
void setWheelRaysThroughBullet(bool on);
bool wheelRaysThroughBullet();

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
};
int maskOf(int group);

struct Vehicle {
  ~Vehicle();
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelCollider*> wheels;  // by wheel index; null once gone
};

// One collision object: a rigid body with the compound of its solid
// colliders, or one standalone collider (a static solid, or a trigger that
// may ride on a rigid body).
struct Entry {
  Entry();
  ~Entry();
  Rigidbody* rigidbody = nullptr;
  Collider* collider = nullptr;
  bool isBody() const { return collider == nullptr; }

  std::vector<Collider*> parts;  // compound children by child index
  std::vector<Collider*> nextParts;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the root shape last
  std::unique_ptr<btCollisionObject> object;
  btRigidBody* body = nullptr;  // the object as a rigid body; null for triggers
  glm::vec3 scale{1.0f};
  glm::vec3 lastVelocity{0.0f};
  std::uint64_t version = ~0ull;
  bool rebuild = true;

  std::unique_ptr<Vehicle> vehicle;
  std::vector<WheelCollider*> nextWheels;

  Collider* colliderAt(int childIndex) const;
};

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

  // Registration (world_bodies.cpp). Removal takes effect at once, so no
  // Bullet object outlives the component it stands for.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void markDirty() { dirty = true; }
  void refresh();
  void syncPoses();
  void applyDrag(float dt);
  void writeBack();
  Rigidbody* ownerOf(const Collider& c) const;
  void destroyEntry(Entry* e);
  void buildStandalone(Entry& e);
  void buildBody(Entry& e);
  void addToWorld(Entry& e);
  void removeFromWorld(Entry& e);
  void placeFromTransform(Entry& e, bool resetMotion);
  void applyBodySettings(Entry& e);
  void settleActivation(Entry& e);
  void wakeTouching(const btCollisionObject& o);

  // Contacts (world_contacts.cpp).
  void collectContacts();
  void dispatchContacts();
  void forgetPairs(const Collider& c);

  // Wheels and joints (world_vehicles.cpp).
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void refreshVehicles();
  void refreshJoints();
  void dropVehicle(Entry& e);
  void dropConstraints(const Entry& e);
  void driveVehicles(float dt);
  void applyAntiRoll(Entry& e);
  void readWheels(float dt);
  // One ray as a wheel of `chassis` casts it (null: a ray that skips no body).
  bool castWheelRay(const glm::vec3& from, const glm::vec3& to, const Rigidbody* chassis, WheelRayHit& hit);

  Runtime& runtime;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<std::unique_ptr<Entry>> entries;  // in creation order
  std::vector<Collider*> colliders;             // in the world, in enable order
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
  std::vector<std::unique_ptr<JointState>> joints;
  std::uint64_t nextId = 1;
  bool dirty = false;

  std::vector<Touch> touching;  // sorted by (lo, hi)
  std::vector<Touch> seen;
  std::vector<Touch> merged;
  std::vector<ContactEvent> events;
};

}  // namespace physics_detail
}  // namespace engine
