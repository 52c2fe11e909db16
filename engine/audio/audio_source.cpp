/*
 * Keeps one main voice and a list of one-shot voices in a mixer that is looked up at the first
 * sound and kept from then on. Playing passes canPlay() and then startVoice(), while volume and
 * mute changes are pushed to voices already started. Ids can outlast the sound they name, so the
 * mixer is asked what still plays.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {

AudioSource::~AudioSource() {
  // Destruction runs onDisable first; this covers a runtime torn down
  // without it.
  if (mixer_ && Runtime::hasCurrent()) stop();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  if (mixer_ && main_) {
    mixer_->stop(main_);
    main_ = 0;
  }
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  refreshVolumes();
}

// Muting sets the voices to volume 0; it neither pauses nor stops them.
void AudioSource::setMute(bool mute) {
  mute_ = mute;
  refreshVolumes();
}

void AudioSource::refreshVolumes() {
  if (!mixer_) return;
  if (main_) mixer_->setVolume(main_, effectiveVolume(1.0f));
  // Each shot keeps its own scale: at volume 0.5 a shot scaled 0.8 gets 0.4, and raising the
  // volume to 1 gives it 0.8.
  for (const Shot& s : shots_) mixer_->setVolume(s.voice, effectiveVolume(s.scale));
}

bool AudioSource::canPlay(const char* what, const AudioClip* clip) const {
  if (!clip) {
    Log::warning("audio source '" + name() + "': " + what + " without a clip");
    return false;
  }
  if (!gameObject().activeInHierarchy() || !enabled()) {
    Log::warning("audio source '" + name() + "': cannot " + what + " while disabled or inactive");
    return false;
  }
  return true;
}

VoiceId AudioSource::startVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale,
                                bool oneShot) {
  if (!mixer_) mixer_ = &AudioMixer::current();
  // A one-shot ignores loop_, so it can run to its end and be pruned.
  return mixer_->start({clip, name(), effectiveVolume(volumeScale), loop_ && !oneShot, oneShot});
}

void AudioSource::play() {
  if (!canPlay("play", clip_.get())) return;
  if (mixer_ && main_) mixer_->stop(main_);
  main_ = startVoice(clip_, 1.0f, false);
}

void AudioSource::pause() {
  if (mixer_ && main_) mixer_->setPaused(main_, true);
}

void AudioSource::unPause() {
  if (mixer_ && main_) mixer_->setPaused(main_, false);
}

void AudioSource::stop() {
  if (!mixer_) return;
  if (main_) mixer_->stop(main_);
  main_ = 0;
  for (const Shot& s : shots_) mixer_->stop(s.voice);
  shots_.clear();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!canPlay("play a one-shot", clip.get())) return;
  pruneShots();
  volumeScale = std::max(volumeScale, 0.0f);
  shots_.push_back({startVoice(clip, volumeScale, true), volumeScale});
}

void AudioSource::pruneShots() {
  // mixer_ can still be null before the first sound, but then shots_ is empty and the lambda does
  // not run.
  std::erase_if(shots_, [this](const Shot& s) { return !mixer_->isAlive(s.voice); });
}

bool AudioSource::isPlaying() const {
  if (!mixer_) return false;
  if (main_ && mixer_->isPlaying(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(),
                     [this](const Shot& s) { return mixer_->isPlaying(s.voice); });
}

double AudioSource::time() const { return mixer_ && main_ ? mixer_->position(main_) : 0.0; }

void AudioSource::onEnable() {
  // Testing clip_ here spares a source without a clip the warning from canPlay().
  if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
