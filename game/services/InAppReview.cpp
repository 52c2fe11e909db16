/*
 * Keeps the first instance that wakes, destroys the whole object of a later one, and plays a given
 * clip through the dialog's audio source.
 */
#include "game/services/InAppReview.h"

namespace game {

engine::Ref<InAppReview> InAppReview::instance_;
engine::ProcessResetEntry InAppReview::reset_([] { instance_ = nullptr; });

void InAppReview::AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) const {
  if (engine::AudioSource* source = audioSource.get(); source && clip) source->playOneShot(clip);
}

void InAppReview::awake() {
  if (instance_) {
    engine::destroy(gameObject());
    return;
  }
  instance_ = this;
}

}  // namespace game
