/*
 * Declares a component that carries the stored volumes over to its own sources, with no sliders
 * involved.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// Applies the stored volumes to its sources when created.
class Control_Sound : public engine::Behaviour {
 public:
  // The same keys AudioManager_BG writes, which is how the two share volumes.
  static const std::string Background_Pref;
  static const std::string Sound_Effect_Pref;

  float Background_float = 0.0f;
  float Sound_Effect_float = 0.0f;
  std::vector<engine::Ref<engine::AudioSource>> BAckground_Audio;
  std::vector<engine::Ref<engine::AudioSource>> Sound_Effect_Audio;

  void awake() override;
  void Continue_Sound();
};

}  // namespace game
