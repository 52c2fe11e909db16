/*
 * Marks the component's object to survive scene loads on awake.
 */
#include "game/startup/PluginManager.h"

#include "engine/game_object.h"

namespace game {

void PluginManager::awake() { engine::dontDestroyOnLoad(gameObject()); }

}  // namespace game
