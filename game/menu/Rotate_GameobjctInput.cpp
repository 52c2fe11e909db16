/*
 * Scales the spin by frame time, so its speed ignores frame rate.
 */
#include "game/menu/Rotate_GameobjctInput.h"

#include "engine/time.h"

namespace game {

void Rotate_GameobjctInput::update() {
  transform().rotate(rotation * engine::Time::deltaTime(), space);
}

}  // namespace game
