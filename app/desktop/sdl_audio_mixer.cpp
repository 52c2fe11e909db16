/*
 * Plays the engine's voices through an SDL audio device by mixing them into float stereo. The
 * game's calls add, change and remove entries in a shared voice map, while SDL's audio thread
 * walks the same map in mix and advances each cursor, so both sides rely on the device lock. mix
 * only marks a voice finished; endOfFrame erases it later. If no device opens, voices are still
 * recorded and kept, but their cursors do not move.
 */
#include "app/desktop/sdl_audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace desktop {

// Holds the device lock for a scope, during which SDL does not run the callback. Device 0 means
// none was opened, so there is no callback to keep out.
class SdlAudioMixer::Lock {
 public:
  explicit Lock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

bool SdlAudioMixer::deviceAvailable(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  // Read before the close and quit calls, which could replace the error text. SDL counts subsystem
  // starts, so the quit below undoes only this function's own.
  if (!probe) *why = SDL_GetError();
  if (probe) SDL_CloseAudioDevice(probe);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return probe != 0;
}

SdlAudioMixer::SdlAudioMixer(engine::Runtime& runtime) : runtime_(runtime) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioMixer::callback;
  want.userdata = this;
  // Only the rate may differ from the request; SDL converts the rest, so mix can count on float
  // stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    error_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device opens paused, so rate_ is set before the callback first divides by it.
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioMixer::~SdlAudioMixer() {
  if (!device_) return;
  // Closing waits for a running callback, so none can use this object after it.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioMixer::callback(void* self, std::uint8_t* stream, int bytes) {
  // A stereo float frame is 8 bytes: 8192 bytes make 1024 frames.
  static_cast<SdlAudioMixer*>(self)->mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioMixer::mix(float* out, int frames) {
  // Voices are added to the buffer, so it has to start as silence.
  std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
  for (auto& [id, v] : voices_) {
    if (v.paused || v.finished) continue;
    const engine::AudioClip& clip = *v.request.clip;
    const double totalFrames = clip.length * clip.frequency;
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves 0.5, so each sample
    // is used twice.
    const double stepPerFrame = static_cast<double>(clip.frequency) / rate_;
    const int channels = std::max(clip.channels, 1);
    const std::vector<float>& samples = clip.samples();  // made when the voice started
    const auto sampleFrames = static_cast<double>(samples.size() / channels);
    for (int f = 0; f < frames; ++f) {
      if (v.cursor >= totalFrames) {
        // An empty clip ends even when looping, since wrapping by 0 would get nowhere. Otherwise
        // subtracting the length keeps the fraction, so loops do not drift.
        if (!v.request.loop || totalFrames <= 0.0) {
          v.finished = true;
          break;
        }
        v.cursor -= totalFrames;
      }
      // If the samples run out before the clip's stated length, the rest is silent but still takes
      // its time.
      if (v.cursor < sampleFrames) {
        const auto at = static_cast<std::size_t>(v.cursor) * channels;
        const float left = samples[at];
        const float right = channels > 1 ? samples[at + 1] : left;
        out[2 * f] += left * v.request.volume;
        out[2 * f + 1] += right * v.request.volume;
      }
      v.cursor += stepPerFrame;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

engine::VoiceId SdlAudioMixer::start(const engine::VoiceRequest& request) {
  if (!request.clip) return 0;
  request.clip->samples();  // made here, on the main thread, never in the device's callback
  record({request.clip->name, request.sourceName, request.volume, runtime_.time().unscaledTime,
          request.oneShot});
  Lock lock(device_);
  const engine::VoiceId id = next_++;
  voices_[id] = Voice{request};
  return id;
}

void SdlAudioMixer::stop(engine::VoiceId voice) {
  Lock lock(device_);
  voices_.erase(voice);
}

void SdlAudioMixer::setPaused(engine::VoiceId voice, bool paused) {
  Lock lock(device_);
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void SdlAudioMixer::setVolume(engine::VoiceId voice, float volume) {
  Lock lock(device_);
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.request.volume = std::clamp(volume, 0.0f, 1.0f);
}

// Takes no lock: the caller must hold it for as long as it uses the pointer.
const SdlAudioMixer::Voice* SdlAudioMixer::find(engine::VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

bool SdlAudioMixer::isPlaying(engine::VoiceId voice) const {
  Lock lock(device_);
  const Voice* v = find(voice);
  return v && !v->paused && !v->finished;
}

bool SdlAudioMixer::isAlive(engine::VoiceId voice) const {
  Lock lock(device_);
  const Voice* v = find(voice);
  // Unlike isPlaying, a paused voice counts here.
  return v && !v->finished;
}

double SdlAudioMixer::position(engine::VoiceId voice) const {
  Lock lock(device_);
  const Voice* v = find(voice);
  // Clip frames to seconds: cursor 22050 at 44100 Hz is 0.5. An unknown voice or a zero frequency
  // gives 0.
  return v && v->request.clip->frequency > 0 ? v->cursor / v->request.clip->frequency : 0.0;
}

void SdlAudioMixer::endOfFrame() {
  Lock lock(device_);
  // Erasing here keeps that work, and the freeing of memory, out of the audio callback.
  std::erase_if(voices_, [](const auto& entry) { return entry.second.finished; });
}

}  // namespace desktop
