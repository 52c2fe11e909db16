#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/audio/SoundsManager.h"
#include "game/startup/FPSSettings.h"
#include "game/startup/PlayerPrefIntlizer.h"
#include "game/startup/splash.h"
#include "scenes/game_scenes.h"

namespace scenes {

void buildStartScene(engine::Scene& scene, const GameAssets& assets) {
  // The initialiser comes first so "Mode1" exists before the menu reads it.
  scene.createObject("PlayerPrefIntlizer").addComponent<game::PlayerPrefIntlizer>();
  scene.createObject("FPSSettings").addComponent<game::FPSSettings>();

  engine::GameObject& sounds = scene.createObject("SoundsManager");
  auto& manager = sounds.addComponent<game::SoundsManager>();
  engine::GameObject& music = scene.createObject("BG_Musics", &sounds.transform());
  auto& musicSource = music.addComponent<engine::AudioSource>();
  musicSource.setLoop(true);
  musicSource.setPlayOnAwake(false);
  engine::GameObject& effects = scene.createObject("Other_Musics", &sounds.transform());
  auto& effectSource = effects.addComponent<engine::AudioSource>();
  effectSource.setPlayOnAwake(false);
  manager.BG_Musics = musicSource;
  manager.Other_Musics = effectSource;
  manager.GP_Music = assets.audio.levelMusic;
  manager.Btn_Click = assets.audio.click;
  manager.Main_Menu_Music = assets.audio.menuMusic;
  manager.CheckPointSound = assets.audio.checkpoint;
  manager.GP_MusicDifferrent = assets.audio.altMusic;

  scene.createObject("Splash").addComponent<game::splash>();
}

}  // namespace scenes
