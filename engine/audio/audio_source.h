#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/behaviour.h"

namespace engine {

// Plays clips through the runtime's mixer: one main clip (play, pause,
// stop, loop) plus any number of overlapping one-shots. Playing needs the
// source active and enabled; deactivating it stops everything, and
// reactivating it plays the clip again when playOnAwake is set.
class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops the main clip (one-shots play on).
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to 0..1; applies to what is playing at once.
  void setVolume(float volume);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  bool loop() const { return loop_; }
  // Takes effect at the next play().
  void setLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  // The clip from its start (restarting it if it plays).
  void play();
  void pause();
  void unPause();
  // Stops the clip and the one-shots.
  void stop();
  // The clip once over whatever already plays, at volume × volumeScale.
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // The main clip or a one-shot is sounding.
  bool isPlaying() const;
  // Seconds into the main clip.
  double time() const;

  void onEnable() override;
  void onDisable() override;

 private:
  bool canPlay(const char* what, const AudioClip* clip) const;
  VoiceId startVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
  float effectiveVolume(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
  void refreshVolumes();
  void pruneShots();

  struct Shot {
    VoiceId voice;
    float scale;
  };

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool loop_ = false;
  bool playOnAwake_ = true;
  AudioMixer* mixer_ = nullptr;  // set at the first sound; outlives the scenes
  VoiceId main_ = 0;
  std::vector<Shot> shots_;
};

}  // namespace engine
