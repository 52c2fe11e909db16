/*
 * Declares the component that ties two sliders to two stored volumes and two groups of audio
 * sources.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/ui/slider.h"

namespace game {

// The volume settings: two sliders whose values are stored, with 1.0 as the
// first-run default.
class AudioManager_BG : public engine::Behaviour {
 public:
  static const std::string FirstPlay;
  static const std::string Background_Pref;
  static const std::string Sound_Effect_Pref;

  // The FirstPlay value as start read it; it is not updated when the first run stores its mark.
  int FirstPlayInt = 0;
  engine::Ref<engine::Slider> Bg_Slider;
  engine::Ref<engine::Slider> Sound_Effect_Slider;
  // Both floats hold the volumes as of start; later saves read the sliders directly.
  float Background_float = 0.0f;
  float Sound_Effect_float = 0.0f;
  std::vector<engine::Ref<engine::AudioSource>> BAckground_Audio;
  std::vector<engine::Ref<engine::AudioSource>> Sound_Effect_Audio;

  void start() override;
  void SaveSoundSetting();
  void Update_Sound();

 private:
  bool slidersPresent(const char* what) const;
};

}  // namespace game
