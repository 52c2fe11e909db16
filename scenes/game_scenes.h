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

// The builders, one per scene.
void buildStartScene(engine::Scene& scene, const GameAssets& assets);
void buildMenuScene(engine::Scene& scene, const GameAssets& assets);
void buildLevelScene(engine::Scene& scene, const GameAssets& assets);

}  // namespace scenes
