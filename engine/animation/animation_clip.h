#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Transform;

enum class TrackProperty { LocalPosition, LocalEulerAngles, Active };

struct Keyframe {
  float time = 0.0f;
  glm::vec3 value{0.0f};  // the active flag reads x >= 0.5
};

// One animated property of one object, found by its path below the
// animator's object ("" is that object itself, "Body/Door" a descendant).
struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::LocalPosition;
  std::vector<Keyframe> keys;  // in time order

  // Linear between keys, held before the first and after the last; the
  // active flag steps at each key.
  glm::vec3 sample(float time) const;
  void apply(Transform& target, float time) const;
};

// Keyframed tracks played together. The clip's length is its last key.
struct AnimationClip {
  std::string name;
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  float length() const;
  AnimationTrack& track(std::string path, TrackProperty property);
  // Convenience for building clips in code.
  AnimationClip& key(const std::string& path, TrackProperty property, float time, glm::vec3 value);
};

}  // namespace engine
