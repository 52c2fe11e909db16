/*
 * Plays an object's named clips on a per-runtime system that steps the enabled animators once a
 * frame, after update. Enabling registers the animator and starts its default state; disabling
 * takes it off the list. play() only picks the state and its time, and advance() then moves the
 * time, poses the tracks and runs the IK pass. IK comes last because it blends the bones from
 * where the clip has just put them.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/per_runtime.h"

namespace engine {

namespace {

// currentState() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoState;

// Steps the enabled animators after update(), so game code that played a
// state this frame sees it posed before lateUpdate().
class AnimationSystem final : public RuntimeSystem {
 public:
  explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}

  void add(Animator& a) { animators_.emplace_back(a); }
  void remove(Animator& a) {
    // Entries whose animator is already gone are dropped along with the one asked for.
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || !r; });
  }

  void afterUpdate() override {
    // Poses and IK callbacks may enable or disable animators. The copy is
    // kept, so a frame allocates nothing.
    snapshot_ = animators_;
    // Each entry is checked at its turn, since an animator stepped earlier in this loop may have
    // disabled a later one.
    for (const Ref<Animator>& r : snapshot_) {
      Animator* a = r.get();
      if (!a || !a->isActiveAndEnabled()) continue;
      runtime_.guard(*a, "animation", [&] { a->advance(runtime_.time().deltaTime); });
    }
  }

 private:
  Runtime& runtime_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> snapshot_;
};

AnimationSystem& animationSystem() {
  Runtime& rt = Runtime::current();
  return perRuntime<AnimationSystem>(rt, rt);
}

}  // namespace

void Animator::addState(std::string name, AnimationClip clip) {
  if (name.empty() || hasState(name)) {
    Log::warning("animator '" + this->name() + "': state '" + name +
                 "' is empty or already exists");
    return;
  }
  // Must copy before the next line moves name away.
  if (default_.empty()) default_ = name;
  states_.push_back({std::move(name), std::move(clip)});
  // States built in code after the animator woke: start as enabling would.
  if (current_ < 0 && isActiveAndEnabled()) play(default_, 0.0f);
}

const Animator::State* Animator::find(std::string_view name) const {
  for (const State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::hasState(std::string_view name) const { return find(name) != nullptr; }

void Animator::setDefaultState(std::string_view name) {
  if (!hasState(name)) {
    Log::warning("animator '" + this->name() + "': no state '" + std::string(name) + "'");
    return;
  }
  default_ = name;
}

bool Animator::play(std::string_view state, float normalizedTime) {
  const State* s = find(state);
  if (!s) {
    Log::warning("animator '" + name() + "': no state '" + std::string(state) + "' to play");
    return false;
  }
  // The state is kept as an index because addState() may reallocate states_, which would leave a
  // stored pointer dangling.
  const int target = static_cast<int>(s - states_.data());
  // Game code may ask for the same state every frame without restarting it. An explicit time, even
  // 0, does move the state already playing.
  if (target == current_ && normalizedTime == kKeepTime) return true;
  current_ = target;
  // A time of 0.5 in a 4 s clip starts at 2 s. A newly entered state has no time to keep, so
  // kKeepTime starts it at 0.
  time_ = normalizedTime == kKeepTime ? 0.0 : normalizedTime * s->clip.length();
  return true;
}

const std::string& Animator::currentState() const {
  return current_ < 0 ? kNoState : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  const float length = states_[static_cast<std::size_t>(current_)].clip.length();
  // A 2 s clip at 5 s reads 2.5. A clip without length reads 1, as if at its end, which also
  // avoids dividing by zero.
  return length > 0.0f ? static_cast<float>(time_ / length) : 1.0f;
}

void Animator::setIkPosition(AvatarIkGoal goal, const glm::vec3& position) {
  goals_[index(goal)].position = position;
}
void Animator::setIkRotation(AvatarIkGoal goal, const glm::quat& rotation) {
  goals_[index(goal)].rotation = rotation;
}
void Animator::setIkPositionWeight(AvatarIkGoal goal, float weight) {
  goals_[index(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::setIkRotationWeight(AvatarIkGoal goal, float weight) {
  goals_[index(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::advance(double dt) {
  time_ += dt * speed_;
  // With a negative speed the clip runs backwards and rests at its start; it does not wrap round
  // to the end, even when looping.
  if (time_ < 0.0) time_ = 0.0;
  pose();
  // The goals pose only what is drawn.
  if (ikPass_ && !Runtime::currentIsUnseen()) runIkPass();
}

void Animator::pose() {
  if (current_ < 0) return;
  const AnimationClip& clip = states_[static_cast<std::size_t>(current_)].clip;
  const float length = clip.length();
  // time_ itself is never wrapped, so normalizedTime() can count cycles. At 5 s a 2 s clip is
  // posed at 1 s when it loops and held at 2 s when it does not.
  double t = std::min(time_, static_cast<double>(length));
  if (clip.loop && length > 0.0f) t = std::fmod(time_, static_cast<double>(length));
  for (const AnimationTrack& track : clip.tracks) {
    // Paths are looked up again on each pose; a track whose path finds nothing is skipped and the
    // others still play.
    Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
    if (target) track.apply(*target, static_cast<float>(t));
  }
}

void Animator::runIkPass() {
  Runtime& rt = Runtime::current();
  // The components there when the pass began: one added by a callback waits
  // for the next pass (none goes before the end of the frame).
  const auto& components = gameObject().components();
  for (std::size_t i = 0, n = components.size(); i < n; ++i) {
    Behaviour* b = componentAs<Behaviour>(components[i].get());
    if (b && b != this && b->isActiveAndEnabled())
      rt.guard(*b, "onAnimatorIk", [&] { b->onAnimatorIk(0); });
  }
  // Copied after the callbacks, so goals set in this pass take effect at once. goals_ is not
  // reset, so a goal and its weights last until they are set again.
  applied_ = goals_;
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    Transform* bone = bones_[i].get();
    const IkGoal& goal = applied_[i];
    if (!bone) continue;
    if (goal.positionWeight > 0.0f) {
      // A weight of 0.25 moves the bone a quarter of the way from its present position to the
      // goal, and 1 puts it there.
      bone->setPosition(glm::mix(bone->position(), goal.position, std::min(goal.positionWeight, 1.0f)));
    }
    if (goal.rotationWeight > 0.0f) {
      bone->setRotation(glm::slerp(bone->rotation(), goal.rotation, std::min(goal.rotationWeight, 1.0f)));
    }
  }
  ++ikPasses_;
}

void Animator::setIkBone(AvatarIkGoal goal, Transform& bone) { bones_[index(goal)] = bone; }

void Animator::onEnable() {
  animationSystem().add(*this);
  // The explicit 0 restarts the default state even if it was already current; the default
  // kKeepTime would resume it where it stopped.
  if (!default_.empty()) play(default_, 0.0f);
}

void Animator::onDisable() { animationSystem().remove(*this); }

}  // namespace engine
