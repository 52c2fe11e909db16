/*
 * Runs a cut scene as a state machine around one clock, `time_`. play() starts the tracks,
 * update() advances the clock and shows every track at the new time, and end() finishes the
 * tracks, rewinds and tells the listeners. Reaching the end, stop() and being disabled all go
 * through end(), and `state_` keeps it from running twice for one playback.
 */
#include "platform/timeline/playable_director.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace timeline {

const char* toString(PlayState state) {
  switch (state) {
    case PlayState::Stopped:
      return "Stopped";
    case PlayState::Playing:
      return "Playing";
    case PlayState::Paused:
      return "Paused";
  }
  return "?";
}

TransformTrack& PlayableDirector::addTransformTrack(engine::Ref<engine::Transform> target,
                                                    Interpolation interpolation) {
  auto owned = std::make_unique<TransformTrack>(std::move(target), interpolation);
  // Taken before the pointer moves into the list; the track itself stays put on the heap, so the
  // reference survives later additions.
  TransformTrack& ref = *owned;
  tracks_.push_back(std::move(owned));
  return ref;
}

ActivationTrack& PlayableDirector::addActivationTrack(engine::Ref<engine::GameObject> target,
                                                      double start, double end) {
  // The track is still added. With start 5 and end 3 no time is both at least 5 and below 3, yet
  // its end of 3 still counts towards the duration.
  if (end < start) {
    engine::Log::warning("cut scene '" + name() + "': activation track ends before it starts (" +
                         std::to_string(start) + " > " + std::to_string(end) +
                         "); it never shows its object");
  }
  auto owned = std::make_unique<ActivationTrack>(std::move(target), start, end);
  ActivationTrack& ref = *owned;
  tracks_.push_back(std::move(owned));
  return ref;
}

Track* PlayableDirector::track(std::size_t index) const {
  if (index >= tracks_.size()) {
    engine::Log::warning("cut scene '" + name() + "' has no track " + std::to_string(index) +
                         " (it has " + std::to_string(tracks_.size()) + ")");
    return nullptr;
  }
  return tracks_[index].get();
}

double PlayableDirector::duration() const {
  // Zero is a real override: the scene shows its first frame and ends on the next playing update.
  if (durationOverride >= 0.0) return durationOverride;
  double longest = 0.0;
  for (const auto& t : tracks_) longest = std::max(longest, t->end());
  return longest;
}

void PlayableDirector::play() {
  if (state_ == PlayState::Playing) return;
  // Resuming skips begin(), so tracks keep what they recorded at the true start, and the clock
  // carries on from where it was.
  if (state_ == PlayState::Paused) {
    state_ = PlayState::Playing;
    return;
  }
  if (!isActiveAndEnabled()) {
    engine::Log::warning("cut scene '" + name() + "' cannot play while its object is inactive");
    return;
  }
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    if (!tracks_[i]->bound()) {
      engine::Log::warning("cut scene '" + name() + "': track " + std::to_string(i) +
                           " has no bound object and is skipped");
    }
  }
  state_ = PlayState::Playing;
  time_ = 0.0;
  // Every track begins before any is evaluated, so two tracks on one object both record its state
  // from before the scene.
  for (auto& t : tracks_) t->begin();
  // The first frame shows at once, so the camera is in place this frame.
  evaluate();
}

void PlayableDirector::pause() {
  if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::stop() {
  if (state_ != PlayState::Stopped) end();
}

void PlayableDirector::setTime(double seconds) {
  if (state_ == PlayState::Stopped) {
    engine::Log::warning("cut scene '" + name() + "' is stopped; play it before setting its time");
    return;
  }
  // duration() is never negative, so the range is valid. In a 6 s scene, 9 becomes 6, and a
  // playing scene then ends on its next update.
  time_ = std::clamp(seconds, 0.0, duration());
  evaluate();
}

void PlayableDirector::onEnable() {
  if (playOnAwake) play();
}

void PlayableDirector::update() {
  if (state_ != PlayState::Playing) return;
  // Game time: a time scale of 0 gives a frame time of 0 and holds the scene.
  time_ += engine::Time::deltaTime();
  if (time_ >= duration()) {
    // A step rarely lands on the end: going from 5.99 to 6.02 in a 6 s scene still shows the pose
    // at exactly 6 before finishing.
    time_ = duration();
    evaluate();
    end();
    return;
  }
  evaluate();
}

void PlayableDirector::onDisable() { stop(); }

void PlayableDirector::evaluate() {
  for (auto& t : tracks_) t->evaluate(time_);
}

void PlayableDirector::end() {
  // Stopped before the listeners run: one that deactivates this object (the
  // usual reaction) must not raise the event a second time.
  state_ = PlayState::Stopped;
  // Tracks settle and the clock rewinds before listeners run, so a listener that calls play()
  // again does not have its new playback reset.
  for (auto& t : tracks_) t->finish();
  time_ = 0.0;
  const auto listeners = stopped;  // a listener may add or remove listeners
  for (const auto& listener : listeners) {
    if (!listener) continue;
    engine::Runtime::current().guard(*this, "stopped listener", [&] { listener(*this); });
  }
}

}  // namespace timeline
