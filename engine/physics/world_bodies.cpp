// Registration of bodies and colliders, building their Bullet objects, and
// keeping them in step with the transforms.
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

namespace {

struct Frame {
  glm::vec3 position;
  glm::quat rotation;
};

// The body's frame sits at its centre of mass.
Frame bodyFrame(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  const glm::quat r = t.rotation();
  return {t.position() + r * rb.centerOfMass(), r};
}

Frame colliderFrame(const Collider& c) {
  const Transform& t = c.transform();
  const glm::quat r = t.rotation();
  return {t.position() + r * (c.center() * t.lossyScale()), r};
}

btTransform relative(const Frame& parent, const Frame& child) {
  const glm::quat inv = glm::inverse(parent.rotation);
  return toBt(inv * (child.position - parent.position), inv * child.rotation);
}

int groupOf(const Entry& e) {
  if (e.isBody()) return e.rigidbody->isKinematic() ? kGroupKinematic : kGroupDynamic;
  if (!e.collider->isTrigger()) return kGroupStatic;
  return e.rigidbody ? kGroupRiderTrigger : kGroupTrigger;
}

}  // namespace

Entry::Entry() = default;
Entry::~Entry() = default;

Collider* Entry::colliderAt(int childIndex) const {
  if (!isBody()) return collider;
  if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return nullptr;
  return parts[static_cast<std::size_t>(childIndex)];
}

Rigidbody* WorldImpl::ownerOf(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto* rb = t->gameObject().getComponent<Rigidbody>();
    if (rb && rb->inWorld()) return rb;
  }
  return nullptr;
}

void WorldImpl::addCollider(Collider& c) {
  c.id_ = nextId++;
  colliders.push_back(&c);
  markDirty();
}

void WorldImpl::removeCollider(Collider& c) {
  std::erase(colliders, &c);
  forgetPairs(c);
  if (Entry* e = c.entry_) {
    if (e->isBody()) {
      std::replace(e->parts.begin(), e->parts.end(), &c, static_cast<Collider*>(nullptr));
    } else {
      destroyEntry(e);
    }
  }
  c.entry_ = nullptr;
  c.owner_ = nullptr;
  c.world_ = nullptr;
  markDirty();
}

void WorldImpl::addBody(Rigidbody& rb) {
  bodies.push_back(&rb);
  auto e = std::make_unique<Entry>();
  e->rigidbody = &rb;
  rb.entry_ = e.get();
  entries.push_back(std::move(e));
  markDirty();
  // Built at once, so forces and velocities set right after activation land.
  refresh();
}

void WorldImpl::removeBody(Rigidbody& rb) {
  std::erase(bodies, &rb);
  Entry* e = rb.entry_;
  if (e && e->body) {
    rb.velocity_ = toGlm(e->body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(e->body->getAngularVelocity());
  }
  for (Collider* c : colliders) {
    if (c->owner_ == &rb) c->owner_ = nullptr;
    if (c->entry_ == e) c->entry_ = nullptr;
    if (c->entry_ && c->entry_->rigidbody == &rb) {
      c->entry_->rigidbody = nullptr;
      c->entry_->rebuild = true;
    }
  }
  for (WheelCollider* w : wheels) {
    if (w->owner_ == &rb) w->owner_ = nullptr;
  }
  if (e) destroyEntry(e);
  rb.entry_ = nullptr;
  rb.world_ = nullptr;
  markDirty();
}

void WorldImpl::destroyEntry(Entry* e) {
  dropVehicle(*e);
  dropConstraints(*e);
  removeFromWorld(*e);
  std::erase_if(entries, [e](const std::unique_ptr<Entry>& p) { return p.get() == e; });
}

void WorldImpl::refresh() {
  if (!dirty) return;
  dirty = false;
  for (auto& e : entries) e->nextParts.clear();
  // Every collider goes to the nearest body up its hierarchy, or stands alone.
  for (Collider* c : colliders) {
    Rigidbody* owner = ownerOf(*c);
    c->owner_ = owner;
    if (owner && !c->isTrigger()) {
      owner->entry_->nextParts.push_back(c);
      if (c->entry_ && !c->entry_->isBody()) destroyEntry(c->entry_);
      c->entry_ = owner->entry_;
      continue;
    }
    Entry* e = c->entry_;
    if (e && !e->isBody() && !e->rebuild && e->rigidbody == owner) continue;
    if (e && !e->isBody()) destroyEntry(e);
    auto fresh = std::make_unique<Entry>();
    fresh->collider = c;
    fresh->rigidbody = owner;
    c->entry_ = fresh.get();
    entries.push_back(std::move(fresh));
    buildStandalone(*c->entry_);
  }
  for (auto& e : entries) {
    if (e->isBody() && (e->rebuild || e->nextParts != e->parts)) buildBody(*e);
  }
  refreshVehicles();
  for (WheelCollider* w : wheels) {
    if (w->owner_ && w->owner_->entry_ && w->owner_->entry_->body) settleActivation(*w->owner_->entry_);
  }
  refreshJoints();
}

void WorldImpl::buildStandalone(Entry& e) {
  removeFromWorld(e);
  const Collider& c = *e.collider;
  e.scale = c.transform().lossyScale();
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  shapes.push_back(makeShape(c, e.scale));
  if (c.isTrigger()) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionFlags(e.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.body = nullptr;
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
    auto body = std::make_unique<btRigidBody>(info);
    e.body = body.get();
    e.object = std::move(body);
  }
  e.object->setCollisionShape(shapes.back().get());
  e.shapes = std::move(shapes);
  e.object->setUserPointer(&e);
  // Triggers stay awake so they notice sleeping bodies; static solids are
  // left to Bullet, which lets a resting body and its ground both sleep.
  if (c.isTrigger()) e.object->setActivationState(DISABLE_DEACTIVATION);
  e.rebuild = false;
  placeFromTransform(e, true);
  addToWorld(e);
}

void WorldImpl::buildBody(Entry& e) {
  Rigidbody& rb = *e.rigidbody;
  dropVehicle(e);
  dropConstraints(e);
  removeFromWorld(e);
  if (e.body) {
    rb.velocity_ = toGlm(e.body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(e.body->getAngularVelocity());
  }
  e.parts = e.nextParts;
  e.scale = rb.transform().lossyScale();
  const Frame frame = bodyFrame(rb);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e.parts.size()));
  for (Collider* c : e.parts) {
    shapes.push_back(makeShape(*c, c->transform().lossyScale()));
    compound->addChildShape(relative(frame, colliderFrame(*c)), shapes.back().get());
  }
  if (e.parts.empty()) {
    // No colliders: a small sphere for the inertia; it meets nothing.
    shapes.push_back(std::make_unique<btSphereShape>(0.25f));
  } else {
    shapes.push_back(std::move(compound));
  }
  if (!e.object) {
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shapes.back().get());
    auto body = std::make_unique<btRigidBody>(info);
    e.body = body.get();
    e.object = std::move(body);
    e.object->setUserPointer(&e);
  }
  e.body->setCollisionShape(shapes.back().get());
  e.shapes = std::move(shapes);
  e.rebuild = false;
  applyBodySettings(e);
  placeFromTransform(e, true);
  e.body->setLinearVelocity(toBt(rb.velocity_));
  e.body->setAngularVelocity(toBt(rb.angularVelocity_));
  addToWorld(e);
}

void WorldImpl::applyBodySettings(Entry& e) {
  Rigidbody& rb = *e.rigidbody;
  btRigidBody& b = *e.body;
  int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.isKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    e.shapes.back()->calculateLocalInertia(rb.mass(), inertia);
    b.setMassProps(rb.mass(), inertia);
  }
  b.setCollisionFlags(flags);
  b.updateInertiaTensor();
  // Drag is ours (applyDrag), so Bullet's damping stays off.
  b.setDamping(0.0f, 0.0f);
  const std::uint32_t k = rb.constraints();
  auto factor = [k](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return btVector3((k & x) ? 0.0f : 1.0f, (k & y) ? 0.0f : 1.0f, (k & z) ? 0.0f : 1.0f);
  };
  b.setLinearFactor(factor(kFreezePositionX, kFreezePositionY, kFreezePositionZ));
  b.setAngularFactor(factor(kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
  if (rb.useGravity()) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world->getGravity());
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  settleActivation(e);
}

void WorldImpl::settleActivation(Entry& e) {
  btRigidBody& b = *e.body;
  // What the game drives every step (kinematic bodies, vehicles) never
  // sleeps; any other body sleeps at rest and wakes on contact or when
  // touched through its component.
  if (e.rigidbody->isKinematic() || e.vehicle) {
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
    b.forceActivationState(ACTIVE_TAG);
  }
  b.activate(true);
}

void WorldImpl::wakeTouching(const btCollisionObject& o) {
  // Bullet does not wake what rests on an object that moves or leaves.
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getBody0() == &o) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == &o) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

void WorldImpl::addToWorld(Entry& e) {
  if (!e.object || e.object->getBroadphaseHandle()) return;
  const int group = groupOf(e);
  const int mask = e.isBody() && e.parts.empty() ? 0 : maskOf(group);
  if (e.body) {
    world->addRigidBody(e.body, group, mask);
  } else {
    world->addCollisionObject(e.object.get(), group, mask);
  }
}

void WorldImpl::removeFromWorld(Entry& e) {
  if (!e.object || !e.object->getBroadphaseHandle()) return;
  if (e.object->hasContactResponse()) wakeTouching(*e.object);
  if (e.body) {
    world->removeRigidBody(e.body);
  } else {
    world->removeCollisionObject(e.object.get());
  }
}

void WorldImpl::placeFromTransform(Entry& e, bool resetMotion) {
  const Frame f = e.isBody() ? bodyFrame(*e.rigidbody) : colliderFrame(*e.collider);
  const btTransform t = toBt(f.position, f.rotation);
  e.object->setWorldTransform(t);
  // For a kinematic body the interpolation pose is where the step's motion
  // starts; a teleport starts it afresh.
  if (resetMotion || !e.body || !e.rigidbody || !e.rigidbody->isKinematic()) {
    e.object->setInterpolationWorldTransform(t);
  }
  e.version = chainVersion(e.isBody() ? e.rigidbody->transform() : e.collider->transform());
  if (!e.object->getBroadphaseHandle()) return;
  // All boxes are not refreshed each step (sleepers and statics keep theirs).
  world->updateSingleAabb(e.object.get());
  if (e.body && e.isBody()) {
    e.body->activate(true);
  } else if (e.object->hasContactResponse()) {
    wakeTouching(*e.object);
  }
}

void WorldImpl::syncPoses() {
  for (auto& owned : entries) {
    Entry& e = *owned;
    const Transform& t = e.isBody() ? e.rigidbody->transform() : e.collider->transform();
    if (chainVersion(t) != e.version) {
      if (t.lossyScale() != e.scale) {
        e.isBody() ? buildBody(e) : buildStandalone(e);
        if (e.isBody()) {
          dirty = true;  // the vehicle and joints of a rebuilt body come back
        }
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
      e.body->activate(true);
    }
  }
  refresh();
}

void WorldImpl::applyDrag(float dt) {
  for (Rigidbody* rb : bodies) {
    btRigidBody* b = rb->entry_ ? rb->entry_->body : nullptr;
    if (!b) continue;
    if (!b->isActive()) {
      rb->entry_->lastVelocity = glm::vec3(0.0f);
      continue;
    }
    if (!rb->isKinematic()) {
      b->setLinearVelocity(b->getLinearVelocity() / (1.0f + rb->drag() * dt));
      b->setAngularVelocity(b->getAngularVelocity() / (1.0f + rb->angularDrag() * dt));
    }
    rb->entry_->lastVelocity = toGlm(b->getLinearVelocity());
  }
}

void WorldImpl::writeBack() {
  for (Rigidbody* rb : bodies) {
    Entry* e = rb->entry_;
    // A sleeping body has not moved.
    if (!e || !e->body || !e->body->isActive()) continue;
    const btTransform& t = e->body->getWorldTransform();
    const glm::quat r = toGlm(t.getRotation());
    Transform& tr = rb->transform();
    tr.setPositionAndRotation(toGlm(t.getOrigin()) - r * rb->centerOfMass(), r);
    e->version = chainVersion(tr);
  }
}

}  // namespace engine::physics_detail
