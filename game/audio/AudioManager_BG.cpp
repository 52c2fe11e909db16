/*
 * Fills two volume sliders from the stored preferences at start, then stores their values and
 * applies them to the audio sources when Update_Sound runs. The FirstPlay key decides which way
 * start goes: 0 means no volumes have been stored yet. Each method that touches the sliders first
 * checks that both exist.
 */
#include "game/audio/AudioManager_BG.h"

#include "engine/log.h"
#include "engine/store/prefs.h"
#include "game/audio/VolumeTargets.h"
#include "game/common/PrefKeys.h"

namespace game {

// PrefKeys holds constexpr literals, so these strings do not depend on the order in which other
// files' statics are initialised.
const std::string AudioManager_BG::FirstPlay = PrefKeys::FirstPlay;
const std::string AudioManager_BG::Background_Pref = PrefKeys::Background_Pref;
const std::string AudioManager_BG::Sound_Effect_Pref = PrefKeys::Sound_Effect_Pref;

bool AudioManager_BG::slidersPresent(const char* what) const {
  if (Bg_Slider && Sound_Effect_Slider) return true;
  engine::Log::error(std::string("AudioManager_BG on '") + name() + "': " + what +
                     " needs both volume sliders");
  return false;
}

void AudioManager_BG::start() {
  using engine::Prefs;
  FirstPlayInt = Prefs::getInt(FirstPlay);
  // With a slider missing nothing is loaded or stored, so a first run stays a first run for the
  // next start.
  if (!slidersPresent("start")) return;
  if (FirstPlayInt != 0) {
    Background_float = Prefs::getFloat(Background_Pref);
    Bg_Slider->setValue(Background_float);
    Sound_Effect_float = Prefs::getFloat(Sound_Effect_Pref);
    Sound_Effect_Slider->setValue(Sound_Effect_float);
    return;
  }
  // First run: full volume, remembered with the next flush.
  Background_float = 1.0f;
  Sound_Effect_float = 1.0f;
  Bg_Slider->setValue(Background_float);
  Sound_Effect_Slider->setValue(Sound_Effect_float);
  Prefs::setFloat(Background_Pref, Background_float);
  Prefs::setFloat(Sound_Effect_Pref, Sound_Effect_float);
  // Any nonzero value would do, since start compares the key only with 0.
  Prefs::setInt(FirstPlay, -1);
}

void AudioManager_BG::SaveSoundSetting() {
  if (!slidersPresent("SaveSoundSetting")) return;
  engine::Prefs::setFloat(Background_Pref, Bg_Slider->value());
  engine::Prefs::setFloat(Sound_Effect_Pref, Sound_Effect_Slider->value());
}

void AudioManager_BG::Update_Sound() {
  if (!slidersPresent("Update_Sound")) return;
  // Stores first, so the preferences hold the same volumes that the sources are given below.
  SaveSoundSetting();
  VolumeTargets::Apply(BAckground_Audio, Bg_Slider->value());
  VolumeTargets::Apply(Sound_Effect_Audio, Sound_Effect_Slider->value());
}

}  // namespace game
