// Keeping the Bullet objects and the transforms in step: what the game moved
// goes into Bullet before a step, what Bullet moved comes back after it.
// Only transforms that reported a move are looked at.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

void WorldImpl::placeFromTransform(Entry& e, bool resetMotion) {
  const Frame f = e.isBody() ? bodyFrame(*e.rigidbody) : colliderFrame(*e.collider);
  const btTransform t = toBt(f.position, f.rotation);
  if (e.parked) unpark(e);
  e.object->setWorldTransform(t);
  // For a kinematic body the interpolation pose is where the step's motion
  // starts; a teleport starts it afresh.
  if (resetMotion || !e.body || !e.rigidbody || !e.rigidbody->isKinematic()) {
    e.object->setInterpolationWorldTransform(t);
  }
  e.version = chainVersion(e.watched);
  if (!e.object->getBroadphaseHandle()) return;
  // What rested on it at the old place wakes; then the box moves.
  if (!e.isBody() && e.object->hasContactResponse()) wakeTouching(e);
  // All boxes are not refreshed each step (sleepers and statics keep theirs).
  world->updateSingleAabb(e.object.get());
  if (e.body && e.isBody()) {
    wake(e);
  } else if (e.object->hasContactResponse()) {
    wakeTouching(e);
  } else {
    wakeParkedNear(*e.object, false);
  }
}

void WorldImpl::syncPoses() {
  refresh();
  for (std::size_t i = 0; i < moved.size(); ++i) {
    Entry* pe = moved[i];
    if (!pe) continue;
    Entry& e = *pe;
    e.movedSlot = kNoSlot;
    if (!e.object) continue;
    const Transform& t = e.watched;
    if (chainVersion(t) != e.version) {
      if (t.lossyScale() != e.scale) {
        e.isBody() ? buildBody(e) : buildStandalone(e);
      } else {
        placeFromTransform(e, true);
      }
    }
    if (!e.isBody() || !e.body) continue;
    Rigidbody& rb = *e.rigidbody;
    if (rb.movePosition_ || rb.moveRotation_) {
      const Frame now = bodyFrame(rb);
      const glm::quat r = rb.moveRotation_.value_or(now.rotation);
      const glm::vec3 p = rb.movePosition_.value_or(rb.transform().position()) + r * rb.centerOfMass();
      rb.movePosition_.reset();
      rb.moveRotation_.reset();
      e.body->setWorldTransform(toBt(p, r));
      if (!rb.isKinematic()) e.body->setInterpolationWorldTransform(toBt(p, r));
      wake(e);
    }
  }
  moved.clear();
  refresh();
}

void WorldImpl::applyDrag(float dt) {
  for (Entry* e : simulated) {
    btRigidBody* b = e->body;
    if (!b) continue;
    if (!b->isActive()) {
      e->lastVelocity = glm::vec3(0.0f);
      continue;
    }
    const Rigidbody& rb = *e->rigidbody;
    if (!rb.isKinematic()) {
      b->setLinearVelocity(b->getLinearVelocity() / (1.0f + rb.drag() * dt));
      b->setAngularVelocity(b->getAngularVelocity() / (1.0f + rb.angularDrag() * dt));
    }
    e->lastVelocity = toGlm(b->getLinearVelocity());
  }
}

void WorldImpl::writeBack() {
  for (Entry* e : simulated) {
    // A sleeping body has not moved.
    if (!e->body || !e->body->isActive()) continue;
    const Rigidbody& rb = *e->rigidbody;
    const btTransform& t = e->body->getWorldTransform();
    const glm::quat r = toGlm(t.getRotation());
    Transform& tr = e->watched;
    writing = e;
    tr.setPositionAndRotation(toGlm(t.getOrigin()) - r * rb.centerOfMass(), r);
    writing = nullptr;
    e->version = chainVersion(tr);
  }
}

}  // namespace engine::physics_detail
