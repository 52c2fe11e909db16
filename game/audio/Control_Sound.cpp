/*
 * Reads the two stored volumes and sets them on two groups of sources, once on awake and again
 * whenever Continue_Sound is called. Each call reads the preferences afresh, so it picks up
 * changed settings.
 */
#include "game/audio/Control_Sound.h"

#include "engine/store/prefs.h"
#include "game/audio/VolumeTargets.h"
#include "game/common/PrefKeys.h"

namespace game {

const std::string Control_Sound::Background_Pref = PrefKeys::Background_Pref;
const std::string Control_Sound::Sound_Effect_Pref = PrefKeys::Sound_Effect_Pref;

void Control_Sound::awake() { Continue_Sound(); }

void Control_Sound::Continue_Sound() {
  Background_float = engine::Prefs::getFloat(Background_Pref);
  Sound_Effect_float = engine::Prefs::getFloat(Sound_Effect_Pref);
  VolumeTargets::Apply(BAckground_Audio, Background_float);
  VolumeTargets::Apply(Sound_Effect_Audio, Sound_Effect_float);
}

}  // namespace game
