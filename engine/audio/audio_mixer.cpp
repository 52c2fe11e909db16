/*
 * Keeps the books on voices without producing sound: each voice's position is worked out from the
 * mixer's clock, not from samples played. start() hands out an id and records the request, and
 * later calls look the voice up by that id. Queries go through find(), which hides a finished
 * voice at once, while endOfFrame() erases it later. Unknown ids are harmless and read as silent.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>

#include "engine/ui/per_runtime.h"

namespace engine {

AudioMixer& AudioMixer::of(Runtime& runtime) {
  return perRuntime<AudioMixer, SilentMixer>(runtime, runtime);
}

AudioMixer& AudioMixer::current() { return of(Runtime::current()); }

VoiceId SilentMixer::start(const VoiceRequest& request) {
  const VoiceId id = next_++;
  voices_[id] = Voice{request, 0.0, now(), false};
  record({request.clip ? request.clip->name : "", request.sourceName, request.volume, now(),
          request.oneShot});
  return id;
}

void SilentMixer::stop(VoiceId voice) { voices_.erase(voice); }

void SilentMixer::setPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  // Resuming a voice that already runs must do nothing: it would reset resumedAt and lose the time
  // played since.
  if (it == voices_.end() || it->second.paused == paused) return;
  Voice& v = it->second;
  if (paused) {
    // elapsed() depends on the paused flag, so the time is banked here before the flag changes
    // below.
    v.playedBefore = elapsed(v);
  } else {
    v.resumedAt = now();
  }
  v.paused = paused;
}

void SilentMixer::setVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.request.volume = volume;
}

double SilentMixer::elapsed(const Voice& v) const {
  // A voice that played 2 s, was paused, and resumed 3 s ago stands at 5 s; the pause itself adds
  // nothing.
  return v.paused ? v.playedBefore : v.playedBefore + (now() - v.resumedAt);
}

bool SilentMixer::finished(const Voice& v) const {
  const double length = v.request.clip ? v.request.clip->length : 0.0;
  // A missing clip or one without length is finished from the start, even when looping. position()
  // relies on this: any voice find() returns has a clip and a length above zero for fmod.
  if (length <= 0.0) return true;
  return !v.request.loop && elapsed(v) >= length;
}

const SilentMixer::Voice* SilentMixer::find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() || finished(it->second) ? nullptr : &it->second;
}

bool SilentMixer::isPlaying(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && !v->paused;
}

bool SilentMixer::isAlive(VoiceId voice) const { return find(voice) != nullptr; }

double SilentMixer::position(VoiceId voice) const {
  const Voice* v = find(voice);
  if (!v) return 0.0;
  const double t = elapsed(*v);
  // A looping 2 s clip after 5 s stands at 1 s.
  return v->request.loop ? std::fmod(t, v->request.clip->length) : t;
}

float SilentMixer::volume(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->request.volume : 0.0f;
}

int SilentMixer::playingCount() const {
  int n = 0;
  for (const auto& [id, v] : voices_) n += !finished(v) && !v.paused;
  return n;
}

void SilentMixer::endOfFrame() {
  std::erase_if(voices_, [this](const auto& entry) { return finished(entry.second); });
}

}  // namespace engine
