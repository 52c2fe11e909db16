/*
 * Hides its own object through a delayed call, which onEnable arms anew at each activation.
 */
#include "game/gameplay/ManageFadeImg.h"

#include "engine/game_object.h"

namespace game {

void ManageFadeImg::onEnable() { invoke(&ManageFadeImg::DisableFadeImg, TimeToDisable); }

void ManageFadeImg::DisableFadeImg() {
  cancelInvoke(&ManageFadeImg::DisableFadeImg);
  gameObject().setActive(false);
}

}  // namespace game
