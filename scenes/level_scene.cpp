#include "engine/game_object.h"
#include "engine/scene.h"
#include "scenes/game_scenes.h"

namespace scenes {

void buildLevelScene(engine::Scene& scene, const GameAssets& /*assets*/) {
  scene.createObject("Game_Manager");
}

}  // namespace scenes
