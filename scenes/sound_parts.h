#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {
class AudioManager_BG;
class Control_Sound;
}  // namespace game

namespace scenes {

// Which audio sources a scene's volume components steer: the kept sound
// manager's music and effects sources (when the game came through the
// start-up scene) and the scene's own sources.
struct VolumeTargets {
  std::vector<engine::Ref<engine::AudioSource>> music;
  std::vector<engine::Ref<engine::AudioSource>> effects;
};
// The sound manager's sources, plus every source under `ownEffects` (inactive
// ones too) as an effect.
VolumeTargets volumeTargets(const engine::GameObject* ownEffects = nullptr);

// The component that puts the stored volumes on those sources as the scene
// wakes, so a player who turned the sound down hears it down from the first
// frame of every scene.
game::Control_Sound& addControlSound(const VolumeTargets& targets);

void steer(game::AudioManager_BG& settings, const VolumeTargets& targets);

// The stored effects volume, 1 before the settings have stored one: for
// sounds that set their own volume every frame (a truck's engine).
float storedEffectsVolume();

}  // namespace scenes
