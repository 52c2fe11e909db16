#pragma once

#include <memory>

#include "scenes/assets/game_assets.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace scenes {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kMenuScene = "Main_Menu";
inline constexpr const char* kLevelScene = "Game_Play";

// Registers the start-up scene (build index 0), "Main_Menu" (1) and
// "Game_Play" (2) with the runtime.
void registerGameScenes(engine::Runtime& runtime, std::shared_ptr<const GameAssets> assets);

// How a scene is built: as the game loads it, each level's things (its
// trailer point, finish, obstacles, props, traffic, sign, its checkpoints'
// markers and gates) made when the level is first shown and each trailer's
// models when it is, or with them all made at once, for a list of every
// object a script may name. A level's land comes when it is shown either way.
enum class SceneBuild { AsLoaded, Whole };

// The builders, one per scene.
void buildStartScene(engine::Scene& scene, const GameAssets& assets);
void buildMenuScene(engine::Scene& scene, const GameAssets& assets);
void buildLevelScene(engine::Scene& scene, const GameAssets& assets, SceneBuild how = SceneBuild::AsLoaded);

}  // namespace scenes
