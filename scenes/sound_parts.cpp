/*
 * Collects the audio sources that volume settings act on, hands the same two lists to either
 * component that applies them, and reads back the stored effects level.
 */
#include "scenes/sound_parts.h"

#include "engine/game_object.h"
#include "engine/store/prefs.h"
#include "game/audio/AudioManager_BG.h"
#include "game/audio/Control_Sound.h"
#include "game/audio/SoundsManager.h"

namespace scenes {

VolumeTargets volumeTargets(const engine::GameObject* ownEffects) {
  VolumeTargets targets;
  if (const game::SoundsManager* sounds = game::SoundsManager::instance.get()) {
    // Each source is tested on its own, so a manager with just one of them set still contributes
    // it and no null enters the lists.
    if (sounds->BG_Musics) targets.music.push_back(sounds->BG_Musics);
    if (sounds->Other_Musics) targets.effects.push_back(sounds->Other_Musics);
  }
  if (ownEffects) {
    for (engine::AudioSource* source : ownEffects->getComponentsInChildren<engine::AudioSource>(true)) {
      targets.effects.emplace_back(*source);
    }
  }
  return targets;
}

game::Control_Sound& addControlSound(const VolumeTargets& targets) {
  auto& control = engine::GameObject::create("Control_Sound").addComponent<game::Control_Sound>();
  control.BAckground_Audio = targets.music;
  control.Sound_Effect_Audio = targets.effects;
  return control;
}

void steer(game::AudioManager_BG& settings, const VolumeTargets& targets) {
  settings.BAckground_Audio = targets.music;
  settings.Sound_Effect_Audio = targets.effects;
}

float storedEffectsVolume() {
  // While FirstPlay reads 0 the volume key is not consulted, so the result never depends on what
  // an unwritten key gives.
  if (engine::Prefs::getInt(game::AudioManager_BG::FirstPlay) == 0) return 1.0f;
  return engine::Prefs::getFloat(game::Control_Sound::Sound_Effect_Pref);
}

}  // namespace scenes
