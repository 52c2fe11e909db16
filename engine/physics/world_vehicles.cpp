// Raycast vehicles for bodies with wheels, and joints between bodies.
#include <algorithm>
#include <atomic>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/hitch_constraint_internal.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

namespace {

constexpr float kTwoPi = 6.28318530718f;
std::atomic<bool> hitchesThroughBullet{false};
constexpr float kMinWheelSize = 0.01f;

Rigidbody* bodyAbove(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto* rb = t->gameObject().getComponent<Rigidbody>();
    if (rb && rb->inWorld()) return rb;
  }
  return nullptr;
}

// The Bullet constraint a joint stands for, between a and b (or a and the world).
std::unique_ptr<btTypedConstraint> makeConstraint(const Joint& j, btRigidBody& a, btRigidBody* b,
                                                  const btVector3& pivotA, const btVector3& axisA) {
  const btVector3 pivotB = toBt(j.connectedAnchor());
  switch (j.kind()) {
    case Joint::Kind::Hinge:
      if (b) return std::make_unique<btHingeConstraint>(a, *b, pivotA, pivotB, axisA, toBt(j.connectedAxis()));
      return std::make_unique<btHingeConstraint>(a, pivotA, axisA);
    case Joint::Kind::Ball:
      if (b) return std::make_unique<btPoint2PointConstraint>(a, *b, pivotA, pivotB);
      return std::make_unique<btPoint2PointConstraint>(a, pivotA);
    case Joint::Kind::Hitch: {
      const auto& hitch = static_cast<const HitchJoint&>(j);
      // The joint's frame in each body: its pose on this object when it formed.
      const glm::quat inA = glm::inverse(toGlm(a.getWorldTransform().getRotation())) * j.transform().rotation();
      const btTransform frameA(toBt(inA), pivotA);
      const btVector3 limit(glm::radians(hitch.pitchLimit), glm::radians(hitch.yawLimit),
                            glm::radians(hitch.rollLimit));
      // Yaw first, so only the small pitch sits in the middle of the angles.
      if (b && !hitchesThroughBullet.load(std::memory_order_relaxed)) {
        return std::make_unique<HitchConstraint>(a, *b, frameA, btTransform(toBt(j.connectedFrame()), pivotB), limit);
      }
      std::unique_ptr<btGeneric6DofSpring2Constraint> c;
      if (b) {
        const btTransform frameB(toBt(j.connectedFrame()), pivotB);
        c = std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB, RO_YXZ);
      } else {
        c = std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA, RO_YXZ);
      }
      c->setLinearLowerLimit(btVector3(0, 0, 0));
      c->setLinearUpperLimit(btVector3(0, 0, 0));
      c->setAngularLowerLimit(-limit);
      c->setAngularUpperLimit(limit);
      return c;
    }
  }
  return nullptr;
}

}  // namespace

void setHitchesThroughBullet(bool on) { hitchesThroughBullet.store(on, std::memory_order_relaxed); }

Vehicle::~Vehicle() = default;
JointState::~JointState() = default;

void WorldImpl::addWheel(WheelCollider& w) {
  addSlot(wheels, w, [](WheelCollider& x) -> std::size_t& { return x.slot_; });
  pendWheel(w);
}

void WorldImpl::pendWheel(WheelCollider& w) {
  if (w.pendingSlot_ != kNoSlot) return;
  w.pendingSlot_ = pendingWheels.size();
  pendingWheels.push_back(&w);
}

void WorldImpl::wheelsChanged(Entry& e) {
  if (e.wheelsChanged) return;
  e.wheelsChanged = true;
  wheelOwners.push_back(&e);
}

void WorldImpl::removeWheel(WheelCollider& w) {
  eraseSlot(wheels, w, [](WheelCollider& x) -> std::size_t& { return x.slot_; });
  if (w.pendingSlot_ != kNoSlot) {
    pendingWheels[w.pendingSlot_] = nullptr;
    w.pendingSlot_ = kNoSlot;
  }
  if (Entry* e = w.listed_) {
    std::erase(e->nextWheels, &w);
    if (e->vehicle) {
      std::replace(e->vehicle->wheels.begin(), e->vehicle->wheels.end(), &w,
                   static_cast<WheelCollider*>(nullptr));
    }
    wheelsChanged(*e);
  }
  w.listed_ = nullptr;
  w.owner_ = nullptr;
  w.simulated_ = false;
  w.world_ = nullptr;
}

void WorldImpl::refreshVehicles() {
  // Each queued wheel goes to the nearest body up its hierarchy.
  for (std::size_t i = 0; i < pendingWheels.size(); ++i) {
    WheelCollider* w = pendingWheels[i];
    if (!w) continue;
    w->pendingSlot_ = kNoSlot;
    Rigidbody* owner = bodyAbove(*w);
    w->owner_ = owner;
    Entry* target = owner && !owner->isKinematic() ? owner->entry_ : nullptr;
    if (w->listed_ == target) continue;
    if (w->listed_) {
      std::erase(w->listed_->nextWheels, w);
      wheelsChanged(*w->listed_);
    }
    if (target) {
      target->nextWheels.push_back(w);
      wheelsChanged(*target);
    }
    w->listed_ = target;
  }
  pendingWheels.clear();
  for (std::size_t i = 0; i < wheelOwners.size(); ++i) {
    Entry& e = *wheelOwners[i];
    e.wheelsChanged = false;
    if (e.dead || !e.isBody() || !e.body) continue;
    const bool same = e.vehicle ? e.vehicle->wheels == e.nextWheels : e.nextWheels.empty();
    if (!same) {
      dropVehicle(e);
      if (!e.nextWheels.empty()) {
        auto v = std::make_unique<Vehicle>();
        v->raycaster = makeVehicleRaycaster(*world, *e.object);
        v->vehicle = makeGripVehicle(*e.body, *v->raycaster, v->turns);
        v->posed = std::make_unique<btTransform>(e.body->getWorldTransform());
        // Our axes: X right, Y up, Z forward; an axle along -X rolls toward +Z.
        v->vehicle->setCoordinateSystem(0, 1, 2);
        const btTransform toBody = e.body->getWorldTransform().inverse();
        for (WheelCollider* w : e.nextWheels) {
          v->vehicle->addWheel(toBody * toBt(w->transform().position()), btVector3(0, -1, 0),
                               btVector3(-1, 0, 0), std::max(w->suspensionDistance, kMinWheelSize),
                               std::max(w->radius, kMinWheelSize), btRaycastVehicle::btVehicleTuning(), false);
          v->wheels.push_back(w);
        }
        e.vehicle = std::move(v);
        vehicles.push_back(&e);
      }
    }
    settleActivation(e);
  }
  wheelOwners.clear();
}

void WorldImpl::dropVehicle(Entry& e) {
  if (!e.vehicle) return;
  for (WheelCollider* w : e.vehicle->wheels) {
    if (w) w->simulated_ = false;
  }
  e.vehicle.reset();
  std::erase(vehicles, &e);
}

void WorldImpl::driveVehicles(float dt) {
  for (Entry* e : vehicles) {
    const float mass = e->rigidbody->mass();
    btRaycastVehicle& v = *e->vehicle->vehicle;
    for (std::size_t i = 0; i < e->vehicle->wheels.size(); ++i) {
      const WheelCollider* w = e->vehicle->wheels[i];
      if (!w) continue;
      btWheelInfo& info = v.m_wheelInfo[static_cast<int>(i)];
      const float radius = std::max(w->radius, kMinWheelSize);
      const float travel = std::max(w->suspensionDistance, kMinWheelSize);
      info.m_wheelsRadius = radius;
      info.m_suspensionRestLength1 = travel;
      info.m_maxSuspensionTravelCm = travel * 100.0f;
      // Bullet's suspension works per unit of chassis mass.
      info.m_suspensionStiffness = w->suspensionSpring / mass;
      info.m_wheelsDampingCompression = w->suspensionDamper / mass;
      info.m_wheelsDampingRelaxation = w->suspensionDamper / mass;
      info.m_maxSuspensionForce = mass * 100.0f;
      info.m_frictionSlip = w->friction;
      info.m_rollInfluence = w->rollInfluence;
      info.m_steering = glm::radians(w->steerAngle);
      // Bullet brakes with an impulse per step and ignores it while driving,
      // so a drive against a lighter brake (rolling resistance, engine drag)
      // drives with the difference, and a stronger brake brakes with it.
      const float drive = w->motorTorque / radius;
      const float hold = std::max(w->brakeTorque, 0.0f) / radius;
      const float net = std::abs(drive) - hold;
      info.m_engineForce = net > 0.0f ? std::copysign(net, drive) : 0.0f;
      info.m_brake = net > 0.0f ? 0.0f : -net * dt;
    }
    // Stepped by us ahead of the world rather than as a Bullet action after
    // it: the suspension then meets this step's gravity, so a resting body
    // reads zero velocity.
    v.updateVehicle(dt);
    applyAntiRoll(*e);
  }
}

void WorldImpl::applyAntiRoll(Entry& e) {
  btRaycastVehicle& v = *e.vehicle->vehicle;
  const auto& wheelsOf = e.vehicle->wheels;
  const btVector3 up = e.body->getWorldTransform().getBasis().getColumn(1);
  for (std::size_t i = 0; i < wheelsOf.size(); ++i) {
    const WheelCollider* w = wheelsOf[i];
    if (!w || w->antiRollStiffness <= 0.0f) continue;
    const auto partner = std::find(wheelsOf.begin(), wheelsOf.end(), w->antiRollPartner.get());
    // Each bar once, from the wheel listed first.
    if (partner == wheelsOf.end() || partner <= wheelsOf.begin() + static_cast<std::ptrdiff_t>(i)) continue;
    const int a = static_cast<int>(i);
    const int b = static_cast<int>(partner - wheelsOf.begin());
    auto squeeze = [&v](int k) {
      const btWheelInfo& info = v.m_wheelInfo[k];
      if (!info.m_raycastInfo.m_isInContact) return 0.0f;
      return static_cast<float>(info.m_suspensionRestLength1 - info.m_raycastInfo.m_suspensionLength);
    };
    // The bar lifts the side that sinks and pulls down the side that rises,
    // but only through that side's wheel: a wheel in the air pulls nothing,
    // so the bar cannot hold a truck on its wheels past its tipping point.
    const float lighter = static_cast<float>(std::min(v.m_wheelInfo[a].m_wheelsSuspensionForce,
                                                      v.m_wheelInfo[b].m_wheelsSuspensionForce));
    const float bar = std::clamp(w->antiRollStiffness * (squeeze(a) - squeeze(b)), -lighter, lighter);
    const btVector3 force = up * bar;
    const btVector3 com = e.body->getCenterOfMassPosition();
    e.body->applyForce(force, v.m_wheelInfo[a].m_raycastInfo.m_hardPointWS - com);
    e.body->applyForce(-force, v.m_wheelInfo[b].m_raycastInfo.m_hardPointWS - com);
  }
}

void WorldImpl::readWheels(float dt) {
  for (Entry* e : vehicles) {
    Vehicle& vehicle = *e->vehicle;
    btRaycastVehicle& v = *vehicle.vehicle;
    *vehicle.posed = v.getChassisWorldTransform();
    vehicle.posedRotationKnown = false;
    for (std::size_t i = 0; i < vehicle.wheels.size(); ++i) {
      WheelCollider* w = vehicle.wheels[i];
      if (!w) continue;
      const btWheelInfo& info = v.m_wheelInfo[static_cast<int>(i)];
      w->grounded_ = info.m_raycastInfo.m_isInContact;
      w->slide_ = w->grounded_ ? 1.0f - std::clamp(static_cast<float>(info.m_skidInfo), 0.0f, 1.0f) : 0.0f;
      w->compression_ = w->grounded_ ? static_cast<float>(info.m_suspensionRestLength1 -
                                                          info.m_raycastInfo.m_suspensionLength)
                                     : 0.0f;
      w->groundNormal_ = w->grounded_ ? toGlm(info.m_raycastInfo.m_contactNormalWS) : glm::vec3(0.0f, 1.0f, 0.0f);
      w->rpm_ = dt > 0.0f ? info.m_deltaRotation / dt * 60.0f / kTwoPi : 0.0f;
      w->poseLength_ = info.m_raycastInfo.m_suspensionLength;
      w->poseSteering_ = info.m_steering;
      w->poseSpin_ = info.m_rotation;
      w->posed_ = false;
      w->simulated_ = true;
    }
  }
}

void WorldImpl::poseWheel(const WheelCollider& w) {
  w.posed_ = true;
  Vehicle* vehicle = w.listed_ ? w.listed_->vehicle.get() : nullptr;
  if (!vehicle) return;
  const auto found = std::find(vehicle->wheels.begin(), vehicle->wheels.end(), &w);
  if (found == vehicle->wheels.end()) return;
  const auto i = static_cast<std::size_t>(found - vehicle->wheels.begin());
  const btWheelInfo& info = vehicle->vehicle->m_wheelInfo[static_cast<int>(i)];
  const btTransform& body = *vehicle->posed;
  if (!vehicle->posedRotationKnown) {
    vehicle->posedRotation = toGlm(body.getRotation());
    vehicle->posedRotationKnown = true;
  }
  // The tyre hangs below its hard point on the body as it stood after the
  // step, as Bullet's wheel transform places it; Bullet's own would also
  // turn a basis we do not use, and the next step works it all out afresh.
  const btVector3 hardPoint = body(info.m_chassisConnectionPointCS);
  const btVector3 down = body.getBasis() * info.m_wheelDirectionCS;
  w.posePosition_ = toGlm(hardPoint + down * w.poseLength_);
  // Unsteered, the steering's turn is the identity, which leaves the
  // chassis' rotation as it is (to the bit, but for the sign of a zero).
  const glm::quat& chassis = vehicle->posedRotation;
  const glm::quat steered =
      w.poseSteering_ == 0.0f ? chassis : chassis * glm::angleAxis(w.poseSteering_, glm::vec3(0, 1, 0));
  // glm::angleAxis(spin, +x), its sine and cosine kept for the next step.
  if (vehicle->turns.size() <= i) vehicle->turns.resize(i + 1);
  const HalfTurn& turn = halfTurn(vehicle->turns[i], w.poseSpin_);
  w.poseRotation_ = steered * glm::quat(turn.cosine, glm::vec3(1, 0, 0) * turn.sine);
}

void WorldImpl::addJoint(Joint& j) {
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  j.state_ = s.get();
  joints.push_back(std::move(s));
  jointsDirty = true;
}

void WorldImpl::removeJoint(Joint& j) {
  auto it = std::find_if(joints.begin(), joints.end(),
                         [&j](const std::unique_ptr<JointState>& s) { return s->joint == &j; });
  if (it != joints.end()) {
    if ((*it)->constraint) world->removeConstraint((*it)->constraint.get());
    joints.erase(it);
  }
  j.state_ = nullptr;
  j.world_ = nullptr;
}

void WorldImpl::dropConstraints(const Entry& e) {
  for (auto& s : joints) {
    if (!s->constraint || (s->a != &e && s->b != &e)) continue;
    world->removeConstraint(s->constraint.get());
    s->constraint.reset();
    s->a = s->b = nullptr;
    jointsDirty = true;  // formed again once both bodies are back
  }
}

void WorldImpl::refreshJoints() {
  for (auto& s : joints) {
    if (s->constraint) continue;
    Joint& j = *s->joint;
    Rigidbody* a = j.getComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody.get();
    if (!a || !a->inWorld() || !a->entry_->body || a == b) continue;
    if (b && (!b->inWorld() || !b->entry_->body)) continue;
    // Once tied to a body, a joint whose body is gone does not pin to the world.
    if (!b && j.connectedAnchorSet_) continue;
    btRigidBody& bodyA = *a->entry_->body;
    const glm::vec3 anchor = j.transform().transformPoint(j.anchor);
    const glm::vec3 axis = glm::normalize(j.transform().transformDirection(j.axis_));
    const btTransform ta = bodyA.getWorldTransform();
    const btVector3 pivotA = ta.inverse() * toBt(anchor);
    const btVector3 axisA = ta.getBasis().transpose() * toBt(axis);
    if (b && !j.connectedAnchorSet_) {
      const btTransform tb = b->entry_->body->getWorldTransform();
      j.connectedAnchor_ = toGlm(tb.inverse() * toBt(anchor));
      j.connectedAxis_ = toGlm(tb.getBasis().transpose() * toBt(axis));
      j.connectedFrame_ = glm::inverse(toGlm(tb.getRotation())) * j.transform().rotation();
      j.connectedAnchorSet_ = true;
    }
    btRigidBody* bodyB = b ? b->entry_->body : nullptr;
    s->constraint = makeConstraint(j, bodyA, bodyB, pivotA, axisA);
    world->addConstraint(s->constraint.get(), true);
    s->a = a->entry_;
    s->b = b ? b->entry_ : nullptr;
  }
}

}  // namespace engine::physics_detail
