/*
 * Keeps a rigid body's settings in plain fields and passes them on to a Bullet body while the
 * object takes part in the physics world. Enabling registers with the current runtime's world, and
 * disabling or destruction takes the body out again. In between, the entry pointer decides where a
 * call goes: with a live body, velocities and forces reach Bullet directly, while without one
 * setters only store their value and forces are dropped. Setting changes are either applied to the
 * existing body or, for the kinematic flag and centre of mass, handed to the world as a reshape.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Null covers two cases: no entry at all, and an entry that holds no body.
btRigidBody* bodyOf(const Entry* e) { return e ? e->body : nullptr; }

// A body the game pushes or sets moving wakes first.
btRigidBody* wakeBody(Entry* e) {
  btRigidBody* b = bodyOf(e);
  if (b) e->world.wake(*e);
  return b;
}

// The finite test also turns away NaN and infinity. On false the caller leaves its old value in
// place.
bool validDrag(float d, const char* what, const Rigidbody& rb) {
  if (std::isfinite(d) && d >= 0.0f) return true;
  Log::warning(std::string("Rigidbody on '") + rb.name() + "': " + what +
               " must be zero or more; kept as it was");
  return false;
}

}  // namespace

Rigidbody::~Rigidbody() {
  // The pointer stays null until the first enable, so a component that was never enabled has
  // nothing to remove.
  if (world_) world_->impl().removeBody(*this);
}

void Rigidbody::onEnable() {
  world_ = &PhysicsWorld::of(Runtime::current());
  world_->impl().addBody(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->impl().removeBody(*this);
}

void Rigidbody::changed() {
  if (!entry_) return;
  if (bodyOf(entry_)) world_->impl().applyBodySettings(*entry_);
}

void Rigidbody::setMass(float mass) {
  // Zero is refused because Bullet treats a body of zero mass as static.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    Log::warning("Rigidbody on '" + name() + "': mass must be above zero; kept as it was");
    return;
  }
  mass_ = mass;
  changed();
}

void Rigidbody::setDrag(float drag) {
  if (validDrag(drag, "drag", *this)) drag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
  if (validDrag(drag, "angular drag", *this)) angularDrag_ = drag;
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // A kinematic body sits in another broadphase group: it is built afresh.
  if (entry_) world_->impl().bodyReshaped(*entry_);
}

void Rigidbody::setFreezeRotation(bool freeze) {
  // Only the three rotation bits change. With position Y frozen (2), freezing gives 2 | 56 = 58,
  // and unfreezing gives 2 again.
  setConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

void Rigidbody::setConstraints(std::uint32_t constraints) {
  constraints_ = constraints;
  changed();
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
  centerOfMass_ = local;
  if (entry_) world_->impl().bodyReshaped(*entry_);
}

glm::vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = bodyOf(entry_)) return toGlm(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (btRigidBody* b = wakeBody(entry_)) b->setLinearVelocity(toBt(v));
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = bodyOf(entry_)) return toGlm(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = wakeBody(entry_)) b->setAngularVelocity(toBt(w));
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  // Returns before the wake, so pushing a kinematic body leaves its sleep state alone.
  if (kinematic_) return;
  btRigidBody* b = wakeBody(entry_);
  if (!b) return;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Bullet divides an impulse by the mass, so multiplying first cancels it: at mass 2, a
      // change of 3 becomes an impulse of 6 and adds 3 to the velocity.
      b->applyCentralImpulse(f * mass_);
      break;
  }
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
  // The force is turned into world axes at the time of the call; later turning of the object does
  // not redirect it.
  addForce(transform().rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = wakeBody(entry_);
  if (!b) return;
  btVector3 t = toBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Per unit of inertia: turn the angular acceleration into a torque. A
    // fully frozen body has no inertia left to push against.
    const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
    if (std::abs(inv.determinant()) < 1e-12f) return;
    // With an inverse inertia of 0.5 on each axis, an angular acceleration of 4 becomes a torque
    // of 8.
    t = inv.inverse() * t;
  }
  // Torques build up until the step, while impulses change the angular velocity at once.
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    b->applyTorque(t);
  } else {
    b->applyTorqueImpulse(t);
  }
}

bool Rigidbody::isSleeping() const {
  const btRigidBody* b = bodyOf(entry_);
  // False while out of the world, and also for a body that is merely about to fall asleep.
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::movePosition(const glm::vec3& p) {
  movePosition_ = p;
  if (entry_) world_->impl().queueMoved(*entry_);
}
void Rigidbody::moveRotation(const glm::quat& r) {
  moveRotation_ = glm::normalize(r);
  if (entry_) world_->impl().queueMoved(*entry_);
}

}  // namespace engine
