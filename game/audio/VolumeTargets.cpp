/*
 * Sets one volume, passed on unclamped, on each listed source that still exists.
 */
#include "game/audio/VolumeTargets.h"

namespace game {

void VolumeTargets::Apply(const std::vector<engine::Ref<engine::AudioSource>>& sources,
                          float volume) {
  for (const auto& source : sources) {
    if (source) source->setVolume(volume);
  }
}

}  // namespace game
