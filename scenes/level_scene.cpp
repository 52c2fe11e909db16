// The "Game_Play" scene: every level of both modes and the four trucks,
// assembled from the content's gameplay and menu sections. Which level and
// truck play is the level flow's choice when the scene starts.
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/Game_Manager.h"
#include "scenes/game_scenes.h"
#include "scenes/level_parts.h"
#include "scenes/sound_parts.h"

namespace scenes {

void buildLevelScene(engine::Scene& scene, const GameAssets& assets, SceneBuild how) {
  const GameplayContent& content = assets.content.gameplay;
  // First in the hierarchy: the flow hides every level and truck before
  // anything of theirs wakes.
  engine::GameObject& holder = scene.createObject("Game_Manager");
  auto& gm = holder.addComponent<game::Game_Manager>();
  auto& checkpoints = holder.addComponent<game::Checkpoint_Manager>();
  if (content.levels.empty()) {
    engine::Log::error("Game_Play: the content has no gameplay levels; the scene stays empty");
    return;
  }
  gm.Is_From_Main_Menu = content.isFromMainMenu;
  gm.Level_Number = content.designerLevel;
  gm.Vehicle_Number = content.designerVehicle;

  const LevelUi ui = buildLevelUi(gm, assets);
  std::vector<engine::Ref<engine::GameObject>> trailers;
  buildLevelWorld(gm, checkpoints, assets, ui, trailers, how);
  buildLevelTrucks(gm, assets, ui, trailers);
  addControlSound(volumeTargets(scene.find("GP_Canvas")));
}

}  // namespace scenes
