#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace timeline {

// One bound object animated by a cut scene. Tracks are evaluated at an
// absolute time on the cut scene's clock, so seeking and pausing need no
// extra state.
class Track {
 public:
  virtual ~Track() = default;
  // Time of the track's last change; the cut scene lasts as long as its
  // longest track unless told otherwise.
  virtual double end() const = 0;
  virtual void evaluate(double time) = 0;
  // The cut scene has started playing from its beginning.
  virtual void begin() {}
  // The cut scene has stopped (reached its end, was stopped or deactivated).
  virtual void finish() {}
  // False when the bound object is missing or gone.
  virtual bool bound() const = 0;
};

enum class Interpolation {
  Linear,  // straight segments between keys
  Smooth,  // a curve through the keys with no corners (camera fly-throughs)
};

struct TransformKey {
  double time = 0.0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Drives a transform's local position and rotation through keyframes. Before
// the first key it holds the first pose, after the last key the last one.
class TransformTrack final : public Track {
 public:
  TransformTrack(engine::Ref<engine::Transform> target, Interpolation interpolation)
      : target_(std::move(target)), interpolation_(interpolation) {}

  // Keys may be added in any order; a key at the time of an existing one
  // replaces it.
  TransformTrack& addKey(double time, const glm::vec3& position, const glm::quat& rotation);
  TransformTrack& addKey(double time, const glm::vec3& position, const glm::vec3& eulerDegrees);

  const std::vector<TransformKey>& keys() const { return keys_; }
  Interpolation interpolation() const { return interpolation_; }
  // The pose of the track at a time, without touching the target.
  TransformKey sample(double time) const;

  double end() const override { return keys_.empty() ? 0.0 : keys_.back().time; }
  void evaluate(double time) override;
  bool bound() const override { return static_cast<bool>(target_); }

 private:
  engine::Ref<engine::Transform> target_;
  Interpolation interpolation_;
  std::vector<TransformKey> keys_;
};

// What an activation track leaves behind when the cut scene stops.
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

// Keeps an object active during [start, end) of the cut scene and inactive
// outside it.
class ActivationTrack final : public Track {
 public:
  ActivationTrack(engine::Ref<engine::GameObject> target, double start, double end)
      : target_(std::move(target)), start_(start), end_(end) {}

  PostPlayback postPlayback = PostPlayback::LeaveAsIs;

  double start() const { return start_; }
  double end() const override { return end_; }
  void begin() override;
  void evaluate(double time) override;
  void finish() override;
  bool bound() const override { return static_cast<bool>(target_); }

 private:
  void setActive(bool active);

  engine::Ref<engine::GameObject> target_;
  double start_;
  double end_;
  bool activeBefore_ = false;
};

}  // namespace timeline
