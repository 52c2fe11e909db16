#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>


namespace scenes {

class JsonReader;

// One solid of a model: shape box, rounded, cylinder, sphere, extrude or
// lathe; `size` is the box's, (diameter, height, diameter) of a cylinder or
// sphere, or the extrusion's width in x; `profile` is an extrusion's side
// outline (forward, up) or a lathe's (radius, height) profile.
struct ModelPartContent {
  std::string shape = "box";
  std::string material;  // "paint": the truck's or trailer's own colour
  glm::vec3 at{0.0f};
  glm::vec3 rotate{0.0f};  // degrees
  glm::vec3 size{1.0f};
  float radius = 0.1f;
  int segments = 0;
  std::vector<glm::vec2> profile;
  bool mirror = false;  // also placed at -x
  bool operator==(const ModelPartContent&) const = default;
};

// A model made of parts, or a glTF file (relative to the content folder)
// when `file` is set.
struct ModelContent {
  std::vector<ModelPartContent> parts;
  std::string file;
  bool operator==(const ModelContent&) const = default;
};

// A surface of the models and the world.
struct MaterialContent {
  glm::vec3 color{1.0f};
  std::string pattern = "solid";  // solid, noise, stripes, checker
  glm::vec3 secondColor{0.0f};
  int cells = 8;
  glm::vec2 tiling{1.0f};
  float alpha = 1.0f;
  float specular = 0.12f;
  float gloss = 16.0f;
  float emission = 0.0f;
  float snowCover = 0.0f;  // how much snow settles on it in winter
  float wet = 0.0f;        // how wet rain makes it look
  bool operator==(const MaterialContent&) const = default;
};

// Scenery set along a route: `model` every `spacing` metres on both sides,
// `offset` metres (nearest, farthest) from the road's centre line.
struct SceneryContent {
  std::string model;
  float spacing = 20.0f;
  glm::vec2 offset{14.0f, 40.0f};
  glm::vec2 scale{1.0f, 1.0f};
  float chance = 1.0f;      // share of the places that get one
  bool faceRoad = false;    // turned to the road (fences, barriers, signs)
  bool collide = false;     // a static box the truck hits
  int side = 0;             // -1 left of the road only, 1 right only, 0 both
  float room = 0.0f;        // metres kept clear around it; 0: half the model's size
  // Metres the land under it may climb across its footprint: more, and its
  // far end would be buried, so the spot stays empty. Rock faces are meant
  // to stand in the hillside.
  float bury = 0.8f;
  // A lamp in each one (street lights): where in the model, its colour and
  // reach; no lamp when `lampRange` is 0.
  glm::vec3 lampAt{0.0f};
  glm::vec3 lampColor{1.0f};
  float lampRange = 0.0f;
  bool operator==(const SceneryContent&) const = default;
};

struct TerrainContent {
  float margin = 600.0f;     // metres of land around a level's route
  float cell = 10.0f;        // grid spacing
  float hillHeight = 18.0f;  // tallest hills, far from the road
  float hillSize = 160.0f;   // metres across a hill
  float flatWidth = 16.0f;   // flat either side of the road and the level's places
  float blend = 45.0f;       // metres over which the land rises to full height
  std::string material = "grass";
  bool operator==(const TerrainContent&) const = default;
};

struct RoadContent {
  float width = 10.0f;       // asphalt
  float shoulder = 1.6f;     // gravel either side
  float step = 2.0f;         // metres between cross sections
  float dash = 3.0f;         // centre-line dash and gap
  float gap = 5.0f;
  // Guard rails along both edges: their line this far from the centre (out
  // past the shoulder), the beam's top this high above the land.
  float railOffset = 7.4f;
  float railHeight = 0.8f;
  std::string railMaterial = "guard_rail";
  bool operator==(const RoadContent&) const = default;
};

// A level's setting (port, snow, night, quarry, ...): its own sky, light,
// fog, ground, weather and the scenery along its road in place of the
// world's.
struct SettingContent {
  std::string caption;  // what the level's button calls it ("Night & rain"); empty: not shown
  std::string picture;  // the button's glyph of it, a picture of content/ui; empty: none
  glm::vec3 skyTop{0.3f, 0.5f, 0.85f};
  glm::vec3 skyHorizon{0.75f, 0.85f, 0.95f};
  glm::vec3 skyGround{0.4f, 0.42f, 0.38f};
  float clouds = 0.45f;
  glm::vec3 cloudColor{1.0f};
  glm::vec3 towardSun{0.35f, 0.8f, -0.45f};
  glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
  glm::vec3 ambient{0.5f, 0.55f, 0.6f};
  glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
  float fogDensity = 0.0022f;
  float lights = 0.0f;            // lamps and headlights: 0 by day, 1 at night
  std::string ground;             // the land's material; empty: the world's
  float hillHeight = -1.0f;       // below 0: the world's
  std::string weather = "none";   // none, rain, snow or dust
  float weatherRate = 0.0f;       // particles per second
  std::vector<SceneryContent> scenery;
  bool operator==(const SettingContent&) const = default;
};

struct WorldContent {
  TerrainContent terrain;
  RoadContent road;
  std::vector<SceneryContent> scenery;
  std::vector<std::string> trailerModels;  // by level, repeating
  std::vector<std::string> trafficModels;  // by traffic path, repeating
  std::string obstacleModel = "barrier";
  std::string propModel = "crate";
  // The level's floor under the land, the river and the trailers' tyres.
  std::string floorMaterial = "grass";
  std::string riverMaterial = "water";
  std::string tyreMaterial = "rubber";
  // The season cycle's skies, plain colours the renderer turns into gradients.
  struct Skies {
    glm::vec3 sunny{0.45f, 0.7f, 1.0f};
    glm::vec3 rain{0.4f, 0.45f, 0.5f};
    glm::vec3 snow{0.85f, 0.88f, 0.92f};
    glm::vec3 evening{0.9f, 0.5f, 0.3f};
    glm::vec3 night{0.05f, 0.05f, 0.15f};
    bool operator==(const Skies&) const = default;
  } skies;
  bool operator==(const WorldContent&) const = default;
};

// The "look" section: materials, models and the world.
struct LookContent {
  std::map<std::string, MaterialContent> materials;
  std::map<std::string, ModelContent> models;
  WorldContent world;
  std::map<std::string, SettingContent> settings;

  const ModelContent* model(const std::string& name) const;
  // A named setting; null for an unknown name.
  const SettingContent* setting(const std::string& name) const;
  bool operator==(const LookContent&) const = default;
};

// What the scene builders draw by name in every level and in the menu, so
// a look section must hold each (checked on loading).
namespace drawn {
inline constexpr const char* kTrailerBay = "trailer_bay";
inline constexpr const char* kTrailerMarker = "marker_trailer";
inline constexpr const char* kCheckpointGate = "gate_checkpoint";
inline constexpr const char* kCheckpointMarker = "marker_checkpoint";
inline constexpr const char* kFinishGate = "gate_finish";
inline constexpr const char* kStartSign = "sign";
inline constexpr const char* kWheel = "wheel";
inline constexpr const char* kTwinWheel = "wheel_dual";
inline constexpr const char* kCone = "cone";
inline constexpr const char* kHouse = "house_brick";
inline constexpr const char* kRoundTree = "tree_round";
inline constexpr const char* kPine = "tree_pine";
inline constexpr const char* kModels[] = {kTrailerBay, kTrailerMarker, kCheckpointGate, kCheckpointMarker,
                                          kFinishGate, kStartSign,     kWheel,          kTwinWheel,
                                          kCone,       kHouse,         kRoundTree,      kPine};
// Materials: the road's, and the base every paint is mixed on.
inline constexpr const char* kAsphalt = "asphalt";
inline constexpr const char* kGravel = "gravel";
inline constexpr const char* kRoadLine = "line_white";
inline constexpr const char* kPaintBase = "paint_base";
inline constexpr const char* kMaterials[] = {kAsphalt, kGravel, kRoadLine, kPaintBase};
}  // namespace drawn

LookContent readLook(const JsonReader& look);

}  // namespace scenes
