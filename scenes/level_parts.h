#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/look/mesh_renderer.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "scenes/game_scenes.h"
#include "scenes/truck_specs.h"
#include "scenes/content/content.h"

namespace game {
class Checkpoint_Manager;
class Game_Manager;
}  // namespace game

namespace scenes {

struct GameAssets;

// The pieces of the "Game_Play" scene, each wiring what it builds into the
// level flow's designer fields.

// Rotation for a heading in degrees about the vertical (0 faces +Z).
glm::quat headingRotation(float degrees);
// A solid-coloured material for the renderers of the level.
std::shared_ptr<engine::Material> paint(const std::string& name, const glm::vec3& colour);
std::shared_ptr<engine::Material> skyPaint(const std::string& name, const glm::vec3& colour);
// A primitive with a renderer, under `parent` at a local pose.
engine::GameObject& prop(const std::string& name, engine::Transform* parent,
                         engine::PrimitiveShape shape,
                         std::shared_ptr<engine::Material> material, const glm::vec3& at,
                         const glm::vec3& scale);

// Canvas, driving controls, panels with their buttons, minimap, timer text,
// fade image and the instructions. Returns the timer's text label.
struct LevelUi {
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> arrow;  // shown once the trailer is coupled
};
LevelUi buildLevelUi(game::Game_Manager& gm, const GameAssets& assets);

// Environment with ground and seasons; one root per level with its start
// point, timer, trailer point, checkpoints, finish, obstacles, props and
// traffic; the trailers; the cut scenes; the drive camera rig.
void buildLevelWorld(game::Game_Manager& gm, game::Checkpoint_Manager& checkpoints,
                     const GameAssets& assets, const LevelUi& ui,
                     std::vector<engine::Ref<engine::GameObject>>& trailers, SceneBuild how);

// One root per level (inside buildLevelWorld).
void buildLevelRoots(game::Game_Manager& gm, game::Checkpoint_Manager& checkpoints,
                     const GameAssets& assets, const LevelUi& ui, SceneBuild how);

// The playable trucks with their fittings, in the garage's order.
void buildLevelTrucks(game::Game_Manager& gm, const GameAssets& assets, const LevelUi& ui,
                      const std::vector<engine::Ref<engine::GameObject>>& trailers);

}  // namespace scenes
