#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "platform/timeline/track.h"

namespace timeline {

enum class PlayState { Stopped, Playing, Paused };

const char* toString(PlayState state);

// A cut scene: tracks that animate bound objects over game time. It plays
// when its object is activated (playOnAwake) and raises `stopped` once each
// time a playback ends, whether it reached its end, was stopped by a call,
// or its object or component was switched off — the game hands control back
// to the player from that event, so every way out of a cut scene must raise
// it. That includes the scene unloading under a playing cut scene, as its
// object is switched off then too. A game time scale of 0 holds the cut
// scene where it is.
class PlayableDirector : public engine::Behaviour {
 public:
  using StoppedListener = std::function<void(PlayableDirector&)>;

  // Designer-set.
  bool playOnAwake = true;
  // Seconds; a negative value means the end of the longest track.
  double durationOverride = -1.0;

  // Listeners run on the main thread, in the order they were added. One
  // that throws is logged and the others still run.
  std::vector<StoppedListener> stopped;

  TransformTrack& addTransformTrack(engine::Ref<engine::Transform> target,
                                    Interpolation interpolation = Interpolation::Smooth);
  ActivationTrack& addActivationTrack(engine::Ref<engine::GameObject> target, double start,
                                      double end);
  std::size_t trackCount() const { return tracks_.size(); }
  // Out of range: logs one line and returns nullptr.
  Track* track(std::size_t index) const;

  // Starts from the beginning when stopped; resumes when paused; does
  // nothing while playing.
  void play();
  // Ends the playback (raising `stopped`) and rewinds; nothing when stopped.
  void stop();
  // Holds the current frame; `play()` resumes.
  void pause();

  PlayState state() const { return state_; }
  // Seconds into the cut scene.
  double time() const { return time_; }
  // While playing or paused: jumps to a time (clamped to the cut scene) and
  // shows that frame. A stopped cut scene always plays from its beginning.
  void setTime(double seconds);
  double duration() const;

  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  void evaluate();
  void end();

  std::vector<std::unique_ptr<Track>> tracks_;
  PlayState state_ = PlayState::Stopped;
  double time_ = 0.0;
};

}  // namespace timeline
