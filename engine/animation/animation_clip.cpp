/*
 * Turns keyframed tracks into poses on a Transform, or into the active flag of its object. apply()
 * takes its value from sample(), which finds the keys around a time by binary search and so relies
 * on time order. key() keeps that order while it builds a clip, finding or creating the track
 * through track().
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace engine {

glm::vec3 AnimationTrack::sample(float time) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The returns above leave time strictly between the first and last key, so next has a key before
  // it and is not end(). With keys at 0, 1 and 3 s, time 1.5 gives a at 1 s, b at 3 s and f =
  // 0.25.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (property == TrackProperty::Active) return a.value;
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
  return glm::mix(a.value, b.value, f);
}

void AnimationTrack::apply(Transform& target, float time) const {
  if (keys.empty()) return;
  const glm::vec3 v = sample(time);
  switch (property) {
    case TrackProperty::LocalPosition:
      target.setLocalPosition(v);
      break;
    case TrackProperty::LocalEulerAngles:
      target.setLocalEulerAngles(v);
      break;
    case TrackProperty::Active: {
      const bool active = v.x >= 0.5f;
      if (target.gameObject().activeSelf() != active) target.gameObject().setActive(active);
      break;
    }
  }
}

float AnimationClip::length() const {
  float end = 0.0f;
  for (const AnimationTrack& t : tracks) {
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  }
  return end;
}

AnimationTrack& AnimationClip::track(std::string path, TrackProperty property) {
  for (AnimationTrack& t : tracks) {
    if (t.path == path && t.property == property) return t;
  }
  // The reference points into tracks, so adding another track may invalidate it.
  return tracks.emplace_back(AnimationTrack{std::move(path), property, {}});
}

AnimationClip& AnimationClip::key(const std::string& path, TrackProperty property, float time,
                                  glm::vec3 value) {
  auto& keys = track(path, property).keys;
  // A key goes after those of equal time. Two keys at one time inside a track thus make a jump,
  // the later added one holding from that time on.
  const auto at = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  keys.insert(at, Keyframe{time, value});
  return *this;
}

}  // namespace engine
