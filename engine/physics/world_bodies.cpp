// Registration of bodies and colliders, building their Bullet objects, and
// keeping them in step with the transforms. Every change queues only what it
// touches, so adding or removing one costs the same in a world of ten
// objects or ten thousand.
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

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

namespace {

btTransform relative(const Frame& parent, const Frame& child) {
  const glm::quat inv = glm::inverse(parent.rotation);
  return toBt(inv * (child.position - parent.position), inv * child.rotation);
}

auto simSlot = [](Entry& e) -> std::size_t& { return e.simSlot; };

// A body's compound of its colliders. Its box is worked out as Bullet's
// compound works it out, operation for operation, only in line: the step
// asks for it twice for each moving body (at its pose, and at the pose it
// is predicted to reach).
class BodyCompound final : public btCompoundShape {
 public:
  using btCompoundShape::btCompoundShape;
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    btVector3 half = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
    btVector3 centre = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
    if (!m_children.size()) {
      half.setValue(0, 0, 0);
      centre.setValue(0, 0, 0);
    }
    const btScalar margin = m_collisionMargin;
    half += btVector3(margin, margin, margin);
    const btMatrix3x3 turn = t.getBasis().absolute();
    const btVector3 at = t(centre);
    const btVector3 extent = half.dot3(turn[0], turn[1], turn[2]);
    aabbMin = at - extent;
    aabbMax = at + extent;
  }
};

std::unique_ptr<btCompoundShape> makeCompound(int parts, bool bullets) {
  if (bullets) return std::make_unique<btCompoundShape>(false, parts);
  return std::make_unique<BodyCompound>(false, parts);
}

// Calls visit on every component of t's subtree that is not under another
// body in the world.
template <class F>
void forOwnSubtree(Transform& t, const Rigidbody* self, F&& visit) {
  for (const auto& comp : t.gameObject().components()) visit(*comp);
  for (Transform* child : t.children()) {
    const auto* rb = child->gameObject().getComponent<Rigidbody>();
    if (rb && rb != self && rb->inWorld()) continue;
    forOwnSubtree(*child, self, visit);
  }
}

}  // namespace

void bodyCompoundBox(const std::vector<BoxPart>& parts, const Frame& pose, bool bullets, glm::vec3& lo,
                     glm::vec3& hi) {
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  auto compound = makeCompound(static_cast<int>(parts.size()), bullets);
  for (const BoxPart& part : parts) {
    boxes.push_back(std::make_unique<btBoxShape>(toBt(part.half)));
    compound->addChildShape(toBt(part.at.position, part.at.rotation), boxes.back().get());
  }
  btVector3 aabbMin, aabbMax;
  compound->getAabb(toBt(pose.position, pose.rotation), aabbMin, aabbMax);
  lo = toGlm(aabbMin);
  hi = toGlm(aabbMax);
}

int groupOf(const Entry& e) {
  if (e.isBody()) return e.rigidbody->isKinematic() ? kGroupKinematic : kGroupDynamic;
  if (!e.collider->isTrigger()) return kGroupStatic;
  return e.rigidbody ? kGroupRiderTrigger : kGroupTrigger;
}

int maskFor(const Entry& e) { return e.isBody() && e.parts.empty() ? 0 : maskOf(groupOf(e)); }

Entry::Entry(WorldImpl& w, Transform& t) : world(w), watched(t) { t.addWatch(*this); }
Entry::~Entry() {
  if (watching) watched.removeWatch(*this);
}

void Entry::poseChanged() {
  if (world.writing != this) world.queueMoved(*this);
}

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

void WorldImpl::queueMoved(Entry& e) {
  if (e.movedSlot != kNoSlot || e.dead) return;
  e.movedSlot = moved.size();
  moved.push_back(&e);
}

void WorldImpl::pend(Collider& c) {
  if (c.pendingSlot_ != kNoSlot) return;
  c.pendingSlot_ = pending.size();
  pending.push_back(&c);
}

void WorldImpl::pendSubtree(Transform& t, const Rigidbody* self) {
  forOwnSubtree(t, self, [this](Component& comp) {
    if (auto* c = dynamic_cast<Collider*>(&comp); c && c->world_) pend(*c);
    if (auto* w = dynamic_cast<WheelCollider*>(&comp); w && w->world_) pendWheel(*w);
  });
}

void WorldImpl::bodyChanged(Entry& e) {
  if (e.pendingBuild) return;
  e.pendingBuild = true;
  toBuild.push_back(&e);
}

void WorldImpl::bodyReshaped(Entry& e) {
  // A kinematic body sits in another broadphase group and carries no
  // vehicle; its colliders and wheels are settled again with it.
  bodyChanged(e);
  pendSubtree(e.rigidbody->transform(), e.rigidbody);
  refresh();
}

void WorldImpl::colliderChanged(Collider& c) {
  if (Entry* e = c.entry_) {
    if (e->isBody()) {
      bodyChanged(*e);
    } else {
      e->rebuild = true;
    }
  }
  pend(c);
}

void WorldImpl::addCollider(Collider& c) {
  c.id_ = nextId++;
  addSlot(colliders, c, [](Collider& x) -> std::size_t& { return x.slot_; });
  pend(c);
}

void WorldImpl::removeCollider(Collider& c) {
  eraseSlot(colliders, c, [](Collider& x) -> std::size_t& { return x.slot_; });
  if (c.pendingSlot_ != kNoSlot) {
    pending[c.pendingSlot_] = nullptr;
    c.pendingSlot_ = kNoSlot;
  }
  forgetPairs(c);
  if (Entry* e = c.entry_) {
    if (e->isBody()) {
      detachPart(c);
    } else {
      destroyEntry(e);
    }
  }
  c.entry_ = nullptr;
  c.owner_ = nullptr;
  c.world_ = nullptr;
}

void WorldImpl::detachPart(Collider& c) {
  Entry& e = *c.entry_;
  std::replace(e.parts.begin(), e.parts.end(), &c, static_cast<Collider*>(nullptr));
  // Its resting contacts are held by child index; they are looked at afresh.
  thaw(e);
  bodyChanged(e);
  c.entry_ = nullptr;
}

Entry& WorldImpl::newEntry(Transform& watched) {
  auto owned = std::make_unique<Entry>(*this, watched);
  Entry& e = *owned;
  e.slot = entries.size();
  entries.push_back(std::move(owned));
  return e;
}

void WorldImpl::addBody(Rigidbody& rb) {
  addSlot(bodies, rb, [](Rigidbody& x) -> std::size_t& { return x.slot_; });
  Entry& e = newEntry(rb.transform());
  e.rigidbody = &rb;
  rb.entry_ = &e;
  bodyChanged(e);
  // The colliders and wheels below it now belong to it.
  pendSubtree(rb.transform(), &rb);
  if (!joints.empty()) jointsDirty = true;
  if (rb.movePosition_ || rb.moveRotation_) queueMoved(e);
  // Built at once, so forces and velocities set right after activation land.
  refresh();
}

void WorldImpl::removeBody(Rigidbody& rb) {
  eraseSlot(bodies, rb, [](Rigidbody& x) -> std::size_t& { return x.slot_; });
  Entry* e = rb.entry_;
  if (e && e->body) {
    rb.velocity_ = toGlm(e->body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(e->body->getAngularVelocity());
  }
  if (e) {
    // What it held goes to the next body up, or stands alone.
    for (Collider* c : e->parts) {
      if (!c) continue;
      c->entry_ = nullptr;
      c->owner_ = nullptr;
      pend(*c);
    }
    e->parts.clear();
    forOwnSubtree(rb.transform(), &rb, [this, &rb](Component& comp) {
      auto* c = dynamic_cast<Collider*>(&comp);
      if (!c || c->owner_ != &rb) return;
      c->owner_ = nullptr;
      if (c->entry_ && c->entry_->rigidbody == &rb) {
        c->entry_->rigidbody = nullptr;
        c->entry_->rebuild = true;
      }
      pend(*c);
    });
    destroyEntry(e);
  }
  rb.entry_ = nullptr;
  rb.world_ = nullptr;
}

void WorldImpl::destroyEntry(Entry* e) {
  dropVehicle(*e);
  dropConstraints(*e);
  thaw(*e);
  removeFromWorld(*e);
  for (WheelCollider* w : e->nextWheels) {
    w->listed_ = nullptr;
    w->owner_ = nullptr;
    pendWheel(*w);
  }
  e->nextWheels.clear();
  if (e->movedSlot != kNoSlot) {
    moved[e->movedSlot] = nullptr;
    e->movedSlot = kNoSlot;
  }
  e->watched.removeWatch(*e);
  e->watching = false;
  e->dead = true;
  // Queues may still name it: it is freed at the end of the next refresh.
  const std::size_t slot = e->slot;
  std::unique_ptr<Entry> owned = std::move(entries[slot]);
  if (slot + 1 != entries.size()) {
    entries[slot] = std::move(entries.back());
    entries[slot]->slot = slot;
  }
  entries.pop_back();
  graveyard.push_back(std::move(owned));
}

void WorldImpl::resolve(Collider& c) {
  Rigidbody* owner = ownerOf(c);
  Entry* e = c.entry_;
  if (owner && !c.isTrigger()) {
    Entry* target = owner->entry_;
    if (e && !e->isBody()) {
      destroyEntry(e);
      e = nullptr;
    }
    if (e && e != target) {
      detachPart(c);
      e = nullptr;
    }
    c.owner_ = owner;
    c.entry_ = target;
    if (!e) target->parts.push_back(&c);
    bodyChanged(*target);
    return;
  }
  if (e && e->isBody()) {
    detachPart(c);
    e = nullptr;
  }
  c.owner_ = owner;
  if (e && !e->rebuild && e->rigidbody == owner) return;
  if (e) destroyEntry(e);
  Entry& fresh = newEntry(c.transform());
  fresh.collider = &c;
  fresh.rigidbody = owner;
  c.entry_ = &fresh;
  buildStandalone(fresh);
}

void WorldImpl::refresh() {
  // Colliders first: they decide which bodies need a new compound.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Collider* c = pending[i];
    if (!c) continue;
    c->pendingSlot_ = kNoSlot;
    resolve(*c);
  }
  pending.clear();
  for (std::size_t i = 0; i < toBuild.size(); ++i) {
    Entry* e = toBuild[i];
    e->pendingBuild = false;
    if (!e->dead) buildBody(*e);
  }
  toBuild.clear();
  refreshVehicles();
  if (jointsDirty) {
    jointsDirty = false;
    refreshJoints();
  }
  settleUnparked();
  graveyard.clear();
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
  // A trigger placed over parked bodies meets them: they come back asleep.
  if (c.isTrigger()) wakeParkedNear(*e.object, false);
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
  std::erase(e.parts, nullptr);
  e.scale = rb.transform().lossyScale();
  const Frame frame = bodyFrame(rb);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  auto compound = makeCompound(static_cast<int>(e.parts.size()), stepWalksThroughBullet());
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
  // The vehicle and joints of a rebuilt body come back.
  wheelsChanged(e);
  if (!joints.empty()) jointsDirty = true;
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
    if (e.parked) unpark(e);
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
    b.forceActivationState(ACTIVE_TAG);
  }
  wake(e);
}

void WorldImpl::wakeTouching(Entry& e) {
  // Bullet does not wake what rests on an object that moves or leaves; its
  // pairs are all known once the broadphase has settled.
  settleBroadphase();
  for (btBroadphaseProxy* p : std::vector<btBroadphaseProxy*>(e.paired)) {
    auto* other = static_cast<Entry*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
    if (other && other->isBody() && other->body) wake(*other);
  }
  wakeParkedNear(*e.object, true);
}

void WorldImpl::addToWorld(Entry& e) {
  if (!e.object || e.object->getBroadphaseHandle()) return;
  const int group = groupOf(e);
  const int mask = maskFor(e);
  if (e.body) {
    world->addRigidBody(e.body, group, mask);
  } else {
    world->addCollisionObject(e.object.get(), group, mask);
  }
  if (e.isBody()) addSlot(simulated, e, simSlot);
}

void WorldImpl::removeFromWorld(Entry& e) {
  if (!e.object || !e.object->getBroadphaseHandle()) return;
  if (e.parked) unpark(e);
  if (e.object->hasContactResponse()) wakeTouching(e);
  if (e.body) {
    world->removeRigidBody(e.body);
  } else {
    world->removeCollisionObject(e.object.get());
  }
  e.paired.clear();
  eraseSlot(simulated, e, simSlot);
}

}  // namespace engine::physics_detail
