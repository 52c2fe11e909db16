#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/physics/height_field.h"
#include "scenes/assets/look_library.h"
#include "scenes/content/gameplay_content.h"
#include "scenes/flat_ground.h"

namespace scenes {

// A road's centre line over XZ, sampled evenly, with the distance along it.
struct RoadLine {
  std::vector<glm::vec2> points;
  std::vector<float> along;
  float length() const { return along.empty() ? 0.0f : along.back(); }
};

// The places a level's road runs through, in driving order: start, trailer
// point, checkpoints, finish.
std::vector<glm::vec2> levelRoute(const LevelContent& level);
// A bay finish is backed into off the route: its apron runs from the bay's
// mouth to the route's place nearest the bay. Empty for other finishes.
std::vector<glm::vec2> bayApron(const LevelContent& level);
// The line a road takes along the points: straight from one to the next,
// each corner rounded by an arc passing at most `apexOffset` metres inside
// the corner's point, `step` metres between samples, running `extend`
// metres past both ends (closed: back round to the first point).
RoadLine roadLine(const std::vector<glm::vec2>& points, float step, float extend, bool closed = false,
                  float apexOffset = 4.0f);

// The road runs this far past the start and the finish.
inline constexpr float kRoadExtend = 12.0f;
// A traffic loop's lane, asphalt edge to edge.
inline constexpr float kTrafficLaneWidth = 7.0f;
// The line a traffic loop's lane follows: its vans' straight legs, the
// corners rounded off.
RoadLine trafficLaneLine(const TrafficContent& traffic);

// A stretch of paving off the route's own road that the rails line: its
// centre line and the rails' distance from it (none: no line).
struct RailedStrip {
  std::vector<glm::vec2> line;
  float half = 0.0f;
};
// The yard about a level's start, where the truck has room to turn toward
// the road or back up. None when the truck starts nose-in with the trailer
// point behind it: it backs straight out along the road.
RailedStrip startYardOf(const LevelContent& level);
// Where the coupled truck stands on the trailer point, the trailer behind it.
RailedStrip trailerStandOf(const LevelContent& level, const RoadContent& road);
// All of them a level has: its start yard, the trailer's stand and a bay
// finish's apron.
std::vector<RailedStrip> railedStrips(const LevelContent& level, const RoadContent& road);

// A spot at the level's start, to the truck's side, at least `margin`
// metres outside every rail (the route's, the yards' and the traffic's).
glm::vec2 besideStart(const LevelContent& level, const RoadContent& road, float margin);

// The guard rails' lines over XZ, each walked with its road on the left:
// the edges of the level's roads taken together (the route with its start
// yard and trailer bay, and the traffic loops), so none crosses a road.
std::vector<std::vector<glm::vec2>> guardRailLines(const LevelContent& level, const RoadContent& road);
// The rails on the level's land: each stretch of land's runs as drawn (a
// steel beam on posts) and the colliders' boxes, in the order they are made.
struct RailPlan {
  struct Piece {
    glm::vec3 at{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{0.0f};
  };
  std::vector<Piece> pieces;
  std::vector<std::pair<std::pair<int, int>, std::vector<std::vector<glm::vec3>>>> tiles;
  float top = 0.0f;  // the beam's top above the land
  std::string material;
};
RailPlan railPlan(const LevelContent& content, const RoadContent& road, const engine::HeightField& field);
// The rails drawn merged per stretch of land, and their colliders (a chain
// of thin static boxes, "GuardRails/Rail_n").
void buildGuardRails(engine::Transform* level, LookLibrary& look, const std::shared_ptr<const RailPlan>& plan);

// What a level's land keeps flat (indexed).
FlatGround levelFlatGround(const LevelContent& level);
// The same, not yet indexed (FlatGround::index).
FlatGround levelFlatLines(const LevelContent& level);

// The level's land: hills away from the road, flat under it and its places.
std::shared_ptr<engine::HeightField> levelTerrain(const LevelContent& level, const TerrainContent& terrain,
                                                  const FlatGround& flat, int seed);
// The same land's grid alone (no heights), and the height of its point
// (i, j): what levelTerrain fills the grid with.
engine::HeightField levelTerrainGrid(const LevelContent& level, const TerrainContent& terrain, const FlatGround& flat);
float levelTerrainHeight(const LevelContent& level, const TerrainContent& terrain, const FlatGround& flat, int seed,
                         const engine::HeightField& grid, int i, int j);

class LandPlan;
struct LandParts;
// The land's mesh and collider, the road with its markings, the traffic
// loops and the guard rails, under `level`, from the land's parts; the land
// in `groundMaterial` (empty: the world's).
void buildGround(engine::Transform* level, LookLibrary& look, const LandPlan& land, const LandParts& parts,
                 const std::string& groundMaterial = {});

// Trees, rocks, fences, houses and signs along the road, as content lists
// them (the world's list unless given one), merged into a few meshes per
// stretch of land; lamps of street lights are lights of their own.
void buildScenery(engine::Transform* level, const LevelContent& content, int levelIndex, LookLibrary& look,
                  const engine::HeightField& field, const FlatGround& flat);
void buildScenery(engine::Transform* level, const LevelContent& content, int levelIndex, LookLibrary& look,
                  const engine::HeightField& field, const FlatGround& flat,
                  const std::vector<SceneryContent>& scenery);
// Where the scenery stands, worked out apart from building it: the lamps
// and solid blocks in the order they are made, and each batch's pieces (a
// stretch of land and a material) with their places.
struct SceneryPlan {
  struct Fixture {
    bool lamp = false;  // else a solid block
    std::string name;
    glm::vec3 at{0.0f};
    float heading = 0.0f;
    glm::vec3 colour{1.0f};
    float range = 0.0f;
    glm::vec3 size{0.0f}, centre{0.0f};
  };
  using Key = std::tuple<int, int, std::string>;
  using Placed = std::vector<std::pair<glm::mat4, std::shared_ptr<const engine::Mesh>>>;
  bool any = false;  // a road to line: the "Scenery" object is made
  std::vector<Fixture> fixtures;
  std::vector<std::pair<Key, Placed>> batches;
};
SceneryPlan sceneryPlan(const LevelContent& content, int levelIndex, LookLibrary& look,
                        const engine::HeightField& field, const FlatGround& flat,
                        const std::vector<SceneryContent>& scenery);
void buildScenery(engine::Transform* level, LookLibrary& look, const std::shared_ptr<const SceneryPlan>& plan);

// What a level is built with: its setting's land and scenery, or the world's.
struct LevelLook {
  TerrainContent terrain;
  const std::vector<SceneryContent>* scenery;
  const SettingContent* setting;  // null: the world's summer day
};
LevelLook levelLook(const LookContent& look, const LevelContent& level);
// The setting's sky, light, fog and weather, under `level` so they hold
// while the level is active.
engine::GameObject& buildSetting(engine::Transform* level, const std::string& name, const SettingContent& setting);
// The box round a model's pieces, the model's origin taken in (its floor).
std::pair<glm::vec3, glm::vec3> modelBounds(const engine::Model& model);
// Where a model's headlights sit (between a mirrored pair), from its parts.
glm::vec3 headlightPlace(const ModelContent* model);
// A spot light ahead of a vehicle drawn with `model`, lighting the road at night.
void addHeadlights(engine::Transform* body, const LookLibrary& look, const std::string& model);

}  // namespace scenes

namespace scenes {

// A paint colour on the content's glossy paint material.
std::shared_ptr<engine::Material> colourPaint(const std::string& name, const glm::vec3& colour, LookLibrary& look);

// Draws a built truck with its model in place of the physics boxes, and
// each visual tyre as a wheel (twin tyres on the rear axles, rims facing
// out); they keep spinning and steering with the physics wheels.
void dressTruck(engine::GameObject& root, const std::string& model, const std::shared_ptr<engine::Material>& paint,
                LookLibrary& look);
// The trailer model a level uses: the one it names, else its turn in the
// content's list (repeating).
std::string trailerModelOf(const LookLibrary& look, std::size_t level, const std::string& named = {});
// A trailer model stretched to `length` with its wheels, under `trailer`.
void dressTrailer(engine::GameObject& trailer, const std::string& model, float length,
                  const std::shared_ptr<engine::Material>& paint, LookLibrary& look);
// The wheels ("Tyre") of a model truck that only shows (menu, coupling):
// at the physics layout of a built truck, their centres `height` above the
// parent's origin (by default where a built truck's rest below it).
void displayWheels(engine::Transform* truck, LookLibrary& look, const std::vector<float>& axles, float halfTrack,
                   bool allTwin = false, float height = -0.38f);

}  // namespace scenes
