/*
 * Registers the three scenes with their builders; each builder shares ownership of the assets, so
 * they stay alive for as long as a builder that may still run.
 */
#include "scenes/game_scenes.h"

#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace scenes {

void registerGameScenes(engine::Runtime& runtime, std::shared_ptr<const GameAssets> assets) {
  auto& scenes = runtime.scenes();
  scenes.registerScene({kStartScene, 0, [assets](engine::Scene& s) { buildStartScene(s, *assets); }});
  scenes.registerScene({kMenuScene, 1, [assets](engine::Scene& s) { buildMenuScene(s, *assets); }});
  scenes.registerScene({kLevelScene, 2, [assets](engine::Scene& s) { buildLevelScene(s, *assets); }});
}

}  // namespace scenes
