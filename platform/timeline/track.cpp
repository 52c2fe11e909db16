/*
 * Computes what each track shows at a given time and applies it to the bound object. For
 * transforms, addKey() keeps the keys sorted, unique in time and consistent in rotation sign, and
 * sample() depends on that order to find the two keys around a time and blend them. Activation
 * tracks record the object's state in begin(), switch it in evaluate() and settle it in finish().
 */
#include "platform/timeline/track.h"

#include <algorithm>
#include <cmath>

namespace timeline {

namespace {

// Tangent at key i from its neighbours, in units per second; end keys use
// their one neighbour so the path leaves and enters them in a straight line.
template <class V>
V tangent(const std::vector<TransformKey>& keys, std::size_t i, V (*value)(const TransformKey&)) {
  // With keys at 0, 2 and 5 s, the first tangent spans 0 to 2, the middle one 0 to 5 and the last
  // 2 to 5.
  const std::size_t prev = i == 0 ? i : i - 1;
  const std::size_t next = i + 1 == keys.size() ? i : i + 1;
  const double span = keys[next].time - keys[prev].time;
  // A lone key is its own neighbour on both sides; a zero tangent avoids dividing by zero.
  if (span <= 0.0) return V(0.0f);
  return (value(keys[next]) - value(keys[prev])) / static_cast<float>(span);
}

// Cubic Hermite between a and b over dt seconds at fraction s.
template <class V>
V hermite(const V& a, const V& ma, const V& b, const V& mb, float dt, float s) {
  // dt turns tangents per second into tangents per segment. At s = 0 only `a` has weight, at s = 1
  // only `b`; at 0.5 each counts half and the tangents weigh plus and minus 0.125 dt.
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a + (s3 - 2 * s2 + s) * dt * ma + (-2 * s3 + 3 * s2) * b +
         (s3 - s2) * dt * mb;
}

glm::vec3 positionOf(const TransformKey& k) { return k.position; }
// As a plain vector a rotation can go through the same arithmetic as a position; the blend is no
// longer unit length, so sample() rescales it.
glm::vec4 rotationOf(const TransformKey& k) {
  return {k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w};
}

}  // namespace

TransformTrack& TransformTrack::addKey(double time, const glm::vec3& position,
                                       const glm::quat& rotation) {
  // Finds the first key not earlier than `time`: either the one to replace or the place to insert
  // that keeps the order.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const TransformKey& k, double t) { return k.time < t; });
  TransformKey key{time, position, glm::normalize(rotation)};
  if (at != keys_.end() && at->time == time) {
    *at = key;
  } else {
    at = keys_.insert(at, key);
  }
  // Neighbouring rotations on the same side of the quaternion sphere, so the
  // camera turns the short way round.
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    // q and -q are the same rotation, so a flip changes no pose. It does change the sign against
    // the next key, hence one pass from front to back over the whole list.
    if (glm::dot(keys_[i - 1].rotation, keys_[i].rotation) < 0.0f) {
      keys_[i].rotation = -keys_[i].rotation;
    }
  }
  return *this;
}

TransformTrack& TransformTrack::addKey(double time, const glm::vec3& position,
                                       const glm::vec3& eulerDegrees) {
  return addKey(time, position, engine::quatFromEuler(eulerDegrees));
}

TransformKey TransformTrack::sample(double time) const {
  if (keys_.empty()) return {time, {}, {}};
  // These two exits leave only times strictly between the first and last key, so the search below
  // always has a key on each side.
  if (time <= keys_.front().time) return {time, keys_.front().position, keys_.front().rotation};
  if (time >= keys_.back().time) return {time, keys_.back().position, keys_.back().rotation};

  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](double t, const TransformKey& k) { return t < k.time; });
  // With keys at 0, 2 and 5 s, time 3.5 finds the key at 5, so i is 1 and s is 0.5.
  const std::size_t i = static_cast<std::size_t>(next - keys_.begin()) - 1;
  const TransformKey& a = keys_[i];
  const TransformKey& b = keys_[i + 1];
  const float dt = static_cast<float>(b.time - a.time);
  const float s = static_cast<float>((time - a.time) / (b.time - a.time));

  TransformKey out{time, {}, {}};
  if (interpolation_ == Interpolation::Linear) {
    out.position = glm::mix(a.position, b.position, s);
    out.rotation = glm::slerp(a.rotation, b.rotation, s);
    return out;
  }
  out.position = hermite(a.position, tangent(keys_, i, positionOf), b.position,
                         tangent(keys_, i + 1, positionOf), dt, s);
  const glm::vec4 q = hermite(rotationOf(a), tangent(keys_, i, rotationOf), rotationOf(b),
                              tangent(keys_, i + 1, rotationOf), dt, s);
  const float len = glm::length(q);
  // The quaternion constructor takes w first, unlike the vector. A blend too short to rescale
  // falls back to slerp.
  out.rotation = len > 1e-6f ? glm::quat(q.w / len, q.x / len, q.y / len, q.z / len)
                             : glm::slerp(a.rotation, b.rotation, s);
  return out;
}

void TransformTrack::evaluate(double time) {
  engine::Transform* t = target_.get();
  if (!t || keys_.empty()) return;
  const TransformKey pose = sample(time);
  t->setLocalPosition(pose.position);
  t->setLocalRotation(pose.rotation);
}

void ActivationTrack::begin() {
  if (engine::GameObject* o = target_.get()) activeBefore_ = o->activeSelf();
}

// The end is exclusive, so windows of 2 to 5 and 5 to 8 never overlap.
void ActivationTrack::evaluate(double time) { setActive(time >= start_ && time < end_); }

void ActivationTrack::finish() {
  // LeaveAsIs keeps the last evaluated state: a window of 2 to 5 in a 5 s scene ends inactive, but
  // stopping at 3 leaves the object active.
  switch (postPlayback) {
    case PostPlayback::LeaveAsIs:
      break;
    case PostPlayback::Active:
      setActive(true);
      break;
    case PostPlayback::Inactive:
      setActive(false);
      break;
    case PostPlayback::Revert:
      setActive(activeBefore_);
      break;
  }
}

void ActivationTrack::setActive(bool active) {
  engine::GameObject* o = target_.get();
  // Evaluation runs every playing frame, so the object is touched only when its own flag really
  // changes.
  if (o && o->activeSelf() != active) o->setActive(active);
}

}  // namespace timeline
