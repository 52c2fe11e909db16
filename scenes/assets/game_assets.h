#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "scenes/assets/truck_synth.h"
#include "scenes/content/content.h"

namespace scenes {

class LandLibrary;
class LookLibrary;

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// The clips made from the content's note lists, once per launch.
struct GameAudio {
  ClipPtr menuMusic, levelMusic, click, checkpoint, typing;
  std::vector<ClipPtr> altMusic, horns;
  TruckAudio trucks;
};

// Everything the scene builders read: the designer data and what was made
// from it.
struct GameAssets {
  GameContent content;
  GameAudio audio;
  // The models and materials, built on first use and kept for the launch.
  std::shared_ptr<LookLibrary> look;
  // The lands worked out on first use and kept for the launch (the menu's
  // with its parts, the levels' without).
  std::shared_ptr<LandLibrary> land;
};

std::shared_ptr<const GameAssets> makeAssets(GameContent content);

}  // namespace scenes
