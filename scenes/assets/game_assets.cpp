/*
 * Turns the content that was read into one bundle for the scene builders: first the clips, then
 * the content itself, then the libraries of looks and lands.
 */
#include "scenes/assets/game_assets.h"

#include "scenes/assets/look_library.h"
#include "scenes/assets/tone_synth.h"
#include "scenes/land_plan.h"

namespace scenes {

std::shared_ptr<const GameAssets> makeAssets(GameContent content) {
  auto assets = std::make_shared<GameAssets>();
  const AudioContent& a = content.audio;
  const int rate = a.sampleRate;
  GameAudio& out = assets->audio;
  out.menuMusic = synthesize("Main_Menu_Music", a.menuMusic, rate);
  out.levelMusic = synthesize("GP_Music", a.levelMusic, rate);
  out.click = synthesize("Btn_Click", a.click, rate);
  out.checkpoint = synthesize("CheckPointSound", a.checkpoint, rate);
  out.typing = synthesize("Typing", a.typing, rate);
  for (std::size_t i = 0; i < a.altMusic.size(); ++i) {
    out.altMusic.push_back(synthesize("GP_MusicDifferrent" + std::to_string(i), a.altMusic[i], rate));
  }
  for (std::size_t i = 0; i < a.horns.size(); ++i) {
    out.horns.push_back(synthesize("Horn" + std::to_string(i), a.horns[i], rate));
  }
  out.trucks = synthesizeTruckAudio(rate);
  // `a` refers into the parameter, so reads through it have to come before this move.
  assets->content = std::move(content);
  // LookLibrary keeps the address of what it is given, so it gets the bundle's copy, which
  // outlives this call.
  assets->look = std::make_shared<LookLibrary>(assets->content.look);
  assets->land = std::make_shared<LandLibrary>();
  return assets;
}

}  // namespace scenes
