// Raycast vehicles for bodies with wheels, and joints between bodies.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kMinWheelSize = 0.01f;

Rigidbody* bodyAbove(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto* rb = t->gameObject().getComponent<Rigidbody>();
    if (rb && rb->inWorld()) return rb;
  }
  return nullptr;
}

}  // namespace

Vehicle::~Vehicle() = default;
JointState::~JointState() = default;

void WorldImpl::addWheel(WheelCollider& w) {
  wheels.push_back(&w);
  markDirty();
}

void WorldImpl::removeWheel(WheelCollider& w) {
  std::erase(wheels, &w);
  for (auto& e : entries) {
    if (!e->vehicle) continue;
    std::replace(e->vehicle->wheels.begin(), e->vehicle->wheels.end(), &w,
                 static_cast<WheelCollider*>(nullptr));
  }
  w.owner_ = nullptr;
  w.simulated_ = false;
  w.world_ = nullptr;
  markDirty();
}

void WorldImpl::refreshVehicles() {
  for (auto& e : entries) e->nextWheels.clear();
  for (WheelCollider* w : wheels) {
    Rigidbody* owner = bodyAbove(*w);
    w->owner_ = owner;
    if (owner && !owner->isKinematic()) owner->entry_->nextWheels.push_back(w);
  }
  for (auto& owned : entries) {
    Entry& e = *owned;
    if (!e.isBody() || !e.body) continue;
    const bool same = e.vehicle ? e.vehicle->wheels == e.nextWheels : e.nextWheels.empty();
    if (same) continue;
    dropVehicle(e);
    if (e.nextWheels.empty()) continue;
    auto v = std::make_unique<Vehicle>();
    v->raycaster = makeVehicleRaycaster(*world, *e.object);
    btRaycastVehicle::btVehicleTuning tuning;
    v->vehicle = std::make_unique<btRaycastVehicle>(tuning, e.body, v->raycaster.get());
    // Our axes: X right, Y up, Z forward; an axle along -X rolls toward +Z.
    v->vehicle->setCoordinateSystem(0, 1, 2);
    const btTransform toBody = e.body->getWorldTransform().inverse();
    for (WheelCollider* w : e.nextWheels) {
      v->vehicle->addWheel(toBody * toBt(w->transform().position()), btVector3(0, -1, 0),
                           btVector3(-1, 0, 0), std::max(w->suspensionDistance, kMinWheelSize),
                           std::max(w->radius, kMinWheelSize), tuning, false);
      v->wheels.push_back(w);
    }
    e.vehicle = std::move(v);
  }
}

void WorldImpl::dropVehicle(Entry& e) {
  if (!e.vehicle) return;
  for (WheelCollider* w : e.vehicle->wheels) {
    if (w) w->simulated_ = false;
  }
  e.vehicle.reset();
}

void WorldImpl::driveVehicles(float dt) {
  for (auto& e : entries) {
    if (!e->vehicle) continue;
    const float mass = e->rigidbody->mass();
    btRaycastVehicle& v = *e->vehicle->vehicle;
    for (std::size_t i = 0; i < e->vehicle->wheels.size(); ++i) {
      const WheelCollider* w = e->vehicle->wheels[i];
      if (!w) continue;
      btWheelInfo& info = v.getWheelInfo(static_cast<int>(i));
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
      // Bullet brakes with an impulse per step and ignores it while driving.
      const bool braking = w->brakeTorque > 0.0f;
      info.m_engineForce = braking ? 0.0f : w->motorTorque / radius;
      info.m_brake = braking ? w->brakeTorque / radius * dt : 0.0f;
    }
    // Stepped by us ahead of the world rather than as a Bullet action after
    // it: the suspension then meets this step's gravity, so a resting body
    // reads zero velocity.
    v.updateVehicle(dt);
  }
}

void WorldImpl::readWheels(float dt) {
  for (auto& e : entries) {
    if (!e->vehicle) continue;
    btRaycastVehicle& v = *e->vehicle->vehicle;
    const glm::quat chassis = toGlm(e->body->getWorldTransform().getRotation());
    for (std::size_t i = 0; i < e->vehicle->wheels.size(); ++i) {
      WheelCollider* w = e->vehicle->wheels[i];
      if (!w) continue;
      const int index = static_cast<int>(i);
      // Updating the wheel's pose clears its contact flag: read that first.
      w->grounded_ = v.getWheelInfo(index).m_raycastInfo.m_isInContact;
      v.updateWheelTransform(index, false);
      const btWheelInfo& info = v.getWheelInfo(index);
      w->rpm_ = dt > 0.0f ? info.m_deltaRotation / dt * 60.0f / kTwoPi : 0.0f;
      w->posePosition_ = toGlm(info.m_worldTransform.getOrigin());
      w->poseRotation_ = chassis * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0));
      w->simulated_ = true;
    }
  }
}

void WorldImpl::addJoint(Joint& j) {
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  j.state_ = s.get();
  joints.push_back(std::move(s));
  markDirty();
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
    dirty = true;  // formed again once both bodies are back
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
      j.connectedAnchorSet_ = true;
    }
    const bool hinge = j.kind_ == Joint::Kind::Hinge;
    if (b) {
      btRigidBody& bodyB = *b->entry_->body;
      const btVector3 pivotB = toBt(j.connectedAnchor_);
      if (hinge) {
        s->constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, pivotA, pivotB, axisA,
                                                            toBt(j.connectedAxis_));
      } else {
        s->constraint = std::make_unique<btPoint2PointConstraint>(bodyA, bodyB, pivotA, pivotB);
      }
    } else if (hinge) {
      s->constraint = std::make_unique<btHingeConstraint>(bodyA, pivotA, axisA);
    } else {
      s->constraint = std::make_unique<btPoint2PointConstraint>(bodyA, pivotA);
    }
    world->addConstraint(s->constraint.get(), true);
    s->a = a->entry_;
    s->b = b ? b->entry_ : nullptr;
  }
}

}  // namespace engine::physics_detail
