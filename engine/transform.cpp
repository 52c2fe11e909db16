/*
 * Local position, rotation and scale are the stored truth; world values are worked out from them
 * through the parent chain and cached. World setters convert into the parent's space and store
 * local values. A pose change ends in touched, which bumps the version, drops the cached world
 * poses below and only then tells the watches. Parent links, child lists and watch counts have to
 * change together, which is the work of setParent.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {

namespace {
// Brings an angle into [0, 360): 370 gives 10, and -30 gives 330.
float wrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // fmod can round a tiny negative to exactly 360.
  return a >= 360.0f ? 0.0f : a;
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  // R = Ry * Rx * Rz; glm matrices are m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element slightly past 1, where asin would give NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  // Within about a quarter degree of straight up or down, yaw and roll turn about the same axis.
  // At pitch 90, yaw 50 with roll 20 comes back as yaw 30 with roll 0.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

// Builds the rotation that takes +Z to `forward` and +Y as near to `up` as it can. A forward of
// almost no length gives the identity.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector will do.
    r = glm::cross(std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  // f and r are perpendicular unit vectors, so u already has length one.
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  touched();
}
void Transform::setLocalRotation(const glm::quat& r) {
  // The matrix and inverse computations expect a unit quaternion, so drift from repeated
  // multiplication is removed here.
  localRotation_ = glm::normalize(r);
  touched();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  touched();
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(quatFromEuler(d)); }

// Only the flags are cleared; the WorldPose allocation stays for reuse. Skipping a child with no
// flags is right only because makeCurrent marks the ancestors of whatever it marks.
void Transform::forgetWorld() {
  cached_ = 0;
  for (Transform* c : children_) {
    if (c->cached_ != 0) c->forgetWorld();
  }
}

void Transform::makeCurrent() const {
  if (cached_ & kCurrent) return;
  // The ancestors must be marked too. Otherwise a move of an unmarked parent would stop at once in
  // touched and leave this transform with a stale pose.
  if (parent_) parent_->makeCurrent();
  cached_ = kCurrent;
}

Transform::WorldPose& Transform::pose() const {
  makeCurrent();
  if (!world_) world_ = std::make_unique<WorldPose>();
  return *world_;
}

const glm::mat4& Transform::worldMatrix() const {
  WorldPose& w = pose();
  if (!(cached_ & kMatrix)) {
    // Scale acts first, then rotation, then translation: with no rotation, scale 2 and position 5,
    // a local x of 1 becomes 7.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    w.matrix = parent_ ? parent_->worldMatrix() * local : local;
    cached_ |= kMatrix;
  }
  return w.matrix;
}

const glm::mat4& Transform::worldInverse() const {
  WorldPose& w = pose();
  if (!(cached_ & kInverse)) {
    w.inverse = glm::inverse(worldMatrix());
    cached_ |= kInverse;
  }
  return w.inverse;
}

glm::mat4 Transform::localToWorldMatrix() const { return worldMatrix(); }
glm::mat4 Transform::worldToLocalMatrix() const { return worldInverse(); }

// Goes through the parent's matrix, so asking for a position does not build this transform's own.
glm::vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}
void Transform::setPosition(const glm::vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}
glm::quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  WorldPose& w = pose();
  if (!(cached_ & kRotation)) {
    // Combines rotations alone, so uneven scale in the parents cannot skew the result.
    w.rotation = parent_->rotation() * localRotation_;
    cached_ |= kRotation;
  }
  return w.rotation;
}
void Transform::setRotation(const glm::quat& r) {
  // World rotation is the parent's times the local one, so the parent's is undone from the left:
  // under a parent yawed 90 degrees, a wanted yaw of 120 is stored as 30.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}
glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(quatFromEuler(d)); }
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  // setPosition then setRotation, as one change: a move of this transform
  // leaves its parent's pose, which both halves read, as it was.
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  // Normalized here because this path does not go through setLocalRotation.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  touched();
}
// Multiplies axis by axis and ignores rotation. A child yawed 90 degrees under a parent scaled (2,
// 1, 1) still reports 2 on x, though its own z axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
  return glm::vec3(worldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldInverse() * glm::vec4(p, 1.0f));
}
// Directions are only rotated, so they keep their length whatever the scale.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::translate(const glm::vec3& delta, Space space) {
  // A Self delta is turned by the rotation but not scaled, so distances are in world units.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& euler, Space space) {
  const glm::quat q = quatFromEuler(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, as below, about
    // the world's.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
  // An axis of almost no length cannot be normalized, so the call does nothing.
  if (glm::length(axis) < 1e-6f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  if (glm::length(axis) < 1e-6f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Swings the offset from the point, then turns the transform by the same amount. About the
  // origin, 90 degrees around Y takes (1, 0, 0) to (0, 0, -1).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}
void Transform::lookAt(const Transform& target, const glm::vec3& worldUp) {
  lookAt(target.position(), worldUp);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// A transform counts as a child of itself; setParent relies on this to refuse parenting to itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::getChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::error("getChild(" + std::to_string(index) + ") on '" + name() + "' which has " +
               std::to_string(childCount()) + " children");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

// Each part is matched against direct children only, and the first of that name is taken without
// trying later namesakes. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Roots are looked up in the scene's root list. A transform in neither list answers 0.
int Transform::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : gameObject().scene().rootTransforms();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : gameObject().scene().rootTransforms();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so the index counts places among the remaining siblings: in A, B, C,
  // moving A to 2 or to 9 gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) {
    Log::error("cannot parent '" + name() + "' under its own descendant '" + parent->name() + "'");
    return;
  }
  GameObject& self = gameObject();
  if (parent && &parent->gameObject().scene() != &self.scene()) {
    Log::error("cannot parent '" + name() + "' under '" + parent->name() + "' of another scene");
    return;
  }
  // The old active state and world pose must be read while parent_ still points at the old parent.
  const bool wasActive = self.activeInHierarchy();
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  auto& oldList = parent_ ? parent_->children_ : self.scene().rootTransforms();
  std::erase(oldList, this);
  const auto watched = static_cast<std::int64_t>(watchedBelow_);
  // The whole subtree's count leaves the old ancestors before the link changes and joins the new
  // ones after it, so tellWatches can still trust a zero.
  if (parent_ && watched != 0) parent_->countWatches(-watched);
  parent_ = parent;
  GameObject::activityChanged();
  if (parent_ && watched != 0) parent_->countWatches(watched);
  auto& newList = parent_ ? parent_->children_ : self.scene().rootTransforms();
  newList.push_back(this);

  if (keepWorldPose) {
    setPosition(worldPos);
    setRotation(worldRot);
    // World scale 2 under parent scale 4 gives a local 0.5. The floor keeps a zero parent scale
    // from dividing by zero.
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    setLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
  }
  // Needed even when the local values are kept, since a new parent changes the world pose.
  touched();
  const bool nowActive = self.activeInHierarchy();
  // Told last, and only on a real change, when the links and pose are already final.
  if (wasActive != nowActive && Runtime::hasCurrent()) {
    Runtime::current().lifecycle().activeChanged(self, nowActive);
  }
}

// The list runs through the watches themselves, so a watch can be on one transform at a time and
// must not be added twice.
void Transform::addWatch(Watch& w) {
  w.nextWatch = watches_;
  watches_ = &w;
  countWatches(1);
}

// Walks the links rather than the watches, so the head needs no special case. A watch that is not
// on the list changes nothing, the counts included.
void Transform::removeWatch(Watch& w) {
  for (Watch** p = &watches_; *p; p = &(*p)->nextWatch) {
    if (*p != &w) continue;
    *p = w.nextWatch;
    w.nextWatch = nullptr;
    countWatches(-1);
    return;
  }
}

void Transform::countWatches(std::int64_t delta) {
  for (Transform* t = this; t; t = t->parent_) {
    t->watchedBelow_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(t->watchedBelow_) + delta);
  }
}

// Tells this transform's own watches first, then goes down only into children whose count is not
// zero.
void Transform::tellWatches() {
  // A watch may remove itself while told; the next one is read first.
  for (Watch* w = watches_; w;) {
    Watch* next = w->nextWatch;
    w->poseChanged();
    w = next;
  }
  for (Transform* c : children_) {
    if (c->watchedBelow_ != 0) c->tellWatches();
  }
}

}  // namespace engine
