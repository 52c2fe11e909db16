#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/menu/Main_Menu.h"
#include "scenes/game_scenes.h"

namespace scenes {

void buildMenuScene(engine::Scene& scene, const GameAssets& /*assets*/) {
  scene.createObject("Main_Menu").addComponent<game::Main_Menu>();
}

}  // namespace scenes
