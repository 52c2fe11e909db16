#pragma once

#include <cstdint>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace game {

// Settings and objects of the facade's loading countdowns.
struct _loadingAdStuff {
  bool ShowWhenLoaded = false;  // end the count at the next second once the ad has loaded
  bool ShowBackground = true;   // active flag given to _BackGround when a count starts
  bool PauseTimeScale = true;   // freeze the game while counting (else run it at 1)
  std::int32_t _CountdownTime = 5;
  engine::Ref<engine::GameObject> _Timer_Panel;
  engine::Ref<engine::GameObject> _BackGround;
  engine::Ref<engine::Text> _CountdownDisplay;
};

}  // namespace game
