#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"

namespace desktop {

// The mixer heard through the sound card: SDL's audio callback mixes the
// clips' samples at their voices' volumes. A clip known only by name and
// length plays silence for its length, so it ends when it would have.
class SdlAudioMixer final : public engine::AudioMixer {
 public:
  // Opens the default device; check isOpen() before installing it.
  explicit SdlAudioMixer(engine::Runtime& runtime);
  ~SdlAudioMixer() override;

  // Whether a device opens here at all; the reason when not.
  static bool deviceAvailable(std::string* why);
  bool isOpen() const { return device_ != 0; }
  const std::string& openError() const { return error_; }
  int sampleRate() const { return rate_; }

  engine::VoiceId start(const engine::VoiceRequest& request) override;
  void stop(engine::VoiceId voice) override;
  void setPaused(engine::VoiceId voice, bool paused) override;
  void setVolume(engine::VoiceId voice, float volume) override;
  bool isPlaying(engine::VoiceId voice) const override;
  bool isAlive(engine::VoiceId voice) const override;
  double position(engine::VoiceId voice) const override;
  void endOfFrame() override;

  // Fills an interleaved stereo buffer; the audio thread's work, callable
  // directly by tests.
  void mix(float* out, int frames);

 private:
  struct Voice {
    engine::VoiceRequest request;
    double cursor = 0.0;  // in clip frames
    bool paused = false;
    bool finished = false;
  };
  class Lock;
  static void callback(void* self, std::uint8_t* stream, int bytes);
  const Voice* find(engine::VoiceId voice) const;

  engine::Runtime& runtime_;
  std::uint32_t device_ = 0;
  int rate_ = 44100;
  std::string error_;
  std::map<engine::VoiceId, Voice> voices_;
  engine::VoiceId next_ = 1;
};

}  // namespace desktop
