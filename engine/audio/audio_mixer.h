#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/runtime.h"

namespace engine {

// One sound playing in the mixer; 0 is no voice.
using VoiceId = std::uint64_t;

struct VoiceRequest {
  std::shared_ptr<const AudioClip> clip;
  std::string sourceName;  // the audio source's object, for the record
  float volume = 1.0f;
  bool loop = false;
  bool oneShot = false;
};

// What the mixer was asked to play.
struct PlayRecord {
  std::string clipName;
  std::string sourceName;
  float volume = 1.0f;
  double startTime = 0.0;  // real time since start-up
  bool oneShot = false;
};

// Where audio sources play their voices. The runtime owns one; headless runs
// get the SilentMixer, the desktop front end installs a real one (with
// rt.addSystem) before anything plays. Voices run on real time: pausing the
// game through the time scale does not pause sound, as players expect of
// music under a pause menu.
class AudioMixer : public RuntimeSystem {
 public:
  virtual VoiceId start(const VoiceRequest& request) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setPaused(VoiceId voice, bool paused) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  // Sounding now: started, neither paused, stopped nor run to its end.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Known to the mixer and not yet over (paused voices count).
  virtual bool isAlive(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual double position(VoiceId voice) const = 0;

  // Every sound started, in order.
  const std::vector<PlayRecord>& history() const { return history_; }
  void clearHistory() { history_.clear(); }

  // The runtime's mixer, a SilentMixer unless one was installed.
  static AudioMixer& of(Runtime& runtime);
  static AudioMixer& current();

 protected:
  void record(PlayRecord entry) { history_.push_back(std::move(entry)); }

 private:
  std::vector<PlayRecord> history_;
};

// Plays nothing aloud but keeps every voice's position on the runtime's
// real-time clock, so headless runs and tests see what would be heard.
class SilentMixer final : public AudioMixer {
 public:
  explicit SilentMixer(Runtime& runtime) : runtime_(runtime) {}

  VoiceId start(const VoiceRequest& request) override;
  void stop(VoiceId voice) override;
  void setPaused(VoiceId voice, bool paused) override;
  void setVolume(VoiceId voice, float volume) override;
  bool isPlaying(VoiceId voice) const override;
  bool isAlive(VoiceId voice) const override;
  double position(VoiceId voice) const override;
  float volume(VoiceId voice) const;

  // Voices sounding now.
  int playingCount() const;
  void endOfFrame() override;

 private:
  struct Voice {
    VoiceRequest request;
    double playedBefore = 0.0;  // clip seconds played before the last resume
    double resumedAt = 0.0;
    bool paused = false;
  };
  double now() const { return runtime_.time().unscaledTime; }
  double elapsed(const Voice& v) const;
  bool finished(const Voice& v) const;
  const Voice* find(VoiceId voice) const;

  Runtime& runtime_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace engine
