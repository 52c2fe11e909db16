#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ref.h"

namespace game {

// A designer-set list of audio sources that follow one volume.
class VolumeTargets {
 public:
  // Missing sources are skipped.
  static void Apply(const std::vector<engine::Ref<engine::AudioSource>>& sources, float volume);
};

}  // namespace game
