/*
 * Loads scene 1 through the current runtime's scene manager on start.
 */
#include "game/startup/SceneLoad.h"

#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace game {

void SceneLoad::start() { engine::Runtime::current().scenes().load(1); }

}  // namespace game
