#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/behaviour.h"
#include "engine/ref.h"

namespace engine {

enum class AvatarIkGoal { LeftFoot, RightFoot, LeftHand, RightHand };

struct IkGoal {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float positionWeight = 0.0f;
  float rotationWeight = 0.0f;
};

// Plays named states, each a keyframed clip of the object's own transform
// and its descendants, on game time (still at time scale 0). Each frame,
// while enabled, it poses the tracks, then runs the IK pass: onAnimatorIk(0)
// on the behaviours of its object, after which the goals they set count as
// applied for this frame. A disabled animator holds the pose it left;
// enabling it starts its default state again from the beginning.
class Animator : public Behaviour {
 public:
  // play() with this time keeps the current state's time when asked to play
  // the state already playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // The first state added is the default one, entered when enabled.
  void addState(std::string name, AnimationClip clip);
  bool hasState(std::string_view name) const;
  void setDefaultState(std::string_view name);
  const std::string& defaultState() const { return default_; }

  // Switches to the state at this normalized time (0 = start). An unknown
  // name logs one line and changes nothing. Returns whether it switched.
  bool play(std::string_view state, float normalizedTime = kKeepTime);
  // "" before any state was entered.
  const std::string& currentState() const;
  // Seconds into the state over the clip's length. It keeps rising past 1:
  // a looping clip's whole part counts its completed cycles.
  float normalizedTime() const;
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

  // The IK pass runs only when this is set (on by default), and never in a
  // runtime nobody sees (RuntimeOptions::unseen): its goals pose only what
  // is drawn.
  bool ikPass() const { return ikPass_; }
  void setIkPass(bool on) { ikPass_ = on; }
  void setIkPosition(AvatarIkGoal goal, const glm::vec3& position);
  void setIkRotation(AvatarIkGoal goal, const glm::quat& rotation);
  void setIkPositionWeight(AvatarIkGoal goal, float weight);
  void setIkRotationWeight(AvatarIkGoal goal, float weight);
  glm::vec3 getIkPosition(AvatarIkGoal goal) const { return goals_[index(goal)].position; }
  glm::quat getIkRotation(AvatarIkGoal goal) const { return goals_[index(goal)].rotation; }
  float getIkPositionWeight(AvatarIkGoal goal) const { return goals_[index(goal)].positionWeight; }
  float getIkRotationWeight(AvatarIkGoal goal) const { return goals_[index(goal)].rotationWeight; }
  // The figure's bone that an IK goal moves: after each pass the bone is
  // drawn toward the goal by its weights (a hand onto its grip).
  void setIkBone(AvatarIkGoal goal, Transform& bone);
  // The goal as applied by the last IK pass, for the renderer.
  const IkGoal& appliedIk(AvatarIkGoal goal) const { return applied_[index(goal)]; }
  int ikPassCount() const { return ikPasses_; }

  // One frame: advance by dt seconds, pose, IK pass. The runtime calls it.
  void advance(double dt);

  void onEnable() override;
  void onDisable() override;

 private:
  struct State {
    std::string name;
    AnimationClip clip;
  };
  static std::size_t index(AvatarIkGoal goal) { return static_cast<std::size_t>(goal); }
  const State* find(std::string_view name) const;
  void pose();
  void runIkPass();

  std::vector<State> states_;
  std::string default_;
  int current_ = -1;
  double time_ = 0.0;
  float speed_ = 1.0f;
  bool ikPass_ = true;
  std::array<IkGoal, 4> goals_{};
  std::array<IkGoal, 4> applied_{};
  std::array<Ref<Transform>, 4> bones_{};
  int ikPasses_ = 0;
};

}  // namespace engine
