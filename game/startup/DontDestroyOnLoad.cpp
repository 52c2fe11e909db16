/*
 * Marks the component's object to survive scene loads on start.
 */
#include "game/startup/DontDestroyOnLoad.h"

#include "engine/game_object.h"

namespace game {

void DontDestroyOnLoad::start() { engine::dontDestroyOnLoad(gameObject()); }

}  // namespace game
