#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "scenes/content/truck_content.h"

namespace scenes {

class JsonReader;

// A place and the way it faces (degrees about the vertical, 0 = +Z).
struct PoseContent {
  glm::vec3 at{0.0f};
  float heading = 0.0f;
  bool operator==(const PoseContent&) const = default;
};

// How a garage truck drives in the level, found by its object name (the
// garage list in the "menu" section holds its name, price and paint).
struct LevelTruckContent {
  std::string object;
  float cameraDistance = 8.0f;
  float cameraHeight = 3.0f;
  bool trailer = true;  // caps the top speed while towing
  float topSpeed = 80.0f;
  float mass = 8000.0f;
  DriveContent drive;
  bool operator==(const LevelTruckContent&) const = default;
};

// The running gear of a kind of trailer, which a level's trailer names; its
// length, paint and load are the level's own.
struct TrailerKindContent {
  float centreOfMassHeight = 0.4f;  // metres above the axles
  float brakeTorque = 30000.0f;     // newton-metres over all wheels
  ResistanceContent resistance{0.008f, 2.0f};  // the box rides in the truck's wake
  SuspensionContent suspension{160000.0f, 16000.0f, 0.3f, 90000.0f};
  bool operator==(const TrailerKindContent&) const = default;
};

// The kind a level's trailer is when it names none.
inline constexpr const char* kStandardTrailer = "standard";

struct CutKeyContent {
  float time = 0.0f;
  glm::vec3 at{0.0f};
  glm::vec3 euler{0.0f};
  bool operator==(const CutKeyContent&) const = default;
};

struct ObstacleContent {
  PoseContent pose;
  glm::vec3 size{2.0f};
  bool operator==(const ObstacleContent&) const = default;
};

struct TrafficContent {
  float speed = 6.0f;
  std::vector<glm::vec3> path;
  bool operator==(const TrafficContent&) const = default;
};

// A rise of the level's ground: a smooth bell reaching `radius` metres out
// from its top at (x, z).
struct HillContent {
  glm::vec2 at{0.0f};
  float radius = 100.0f;
  float height = 0.0f;
  bool operator==(const HillContent&) const = default;
};

// Every height in a level (`at`'s y, cut-scene keys, paths) is measured from
// the level's ground, which its hills shape; see level_ground.h.
struct LevelContent {
  PoseContent start;
  float timeLimit = 120.0f;
  int points = 100;
  std::vector<CutKeyContent> cutScene;
  PoseContent trailerPoint;
  std::string trailerKind = kStandardTrailer;  // one of gameplay.trailers
  // What the trailer looks like, one of look.models; empty: the level's
  // turn in look.world.trailerModels.
  std::string trailerModel;
  float trailerLength = 9.0f;
  glm::vec3 trailerPaint{0.8f};
  float trailerMass = 12000.0f;  // kilograms, loaded
  std::vector<glm::vec3> checkpoints;
  PoseContent finish;
  // A bay finish: the level ends once the hitched trailer stands wholly
  // inside the finish volume (backed in), not when the cab touches it.
  bool finishTrailerInside = false;
  glm::vec3 finishSize{0.0f};  // the volume's own size; zero: the shared finish size
  std::vector<ObstacleContent> obstacles;
  std::vector<glm::vec3> props;
  std::vector<TrafficContent> traffic;
  std::vector<HillContent> hills;
  std::string instruction;
  std::string setting;  // a name in look.settings; empty: the world's own summer day
  bool operator==(const LevelContent&) const = default;
};

// The trigger boxes a truck drives into, width, height and depth in metres.
struct TriggerSizesContent {
  glm::vec3 trailerPoint{0.0f};
  glm::vec3 checkpoint{0.0f};
  glm::vec3 finish{0.0f};
  bool operator==(const TriggerSizesContent&) const = default;
};

// The crates a level sets in the truck's way: a box this size, this heavy,
// which the truck pushes aside.
struct PropBodyContent {
  glm::vec3 size{1.2f};
  float mass = 300.0f;  // kilograms
  bool operator==(const PropBodyContent&) const = default;
};

// The "gameplay" section: the trucks and every level of both modes.
struct GameplayContent {
  // What the level scene plays when started on its own.
  int designerLevel = 0;
  int designerVehicle = 0;
  bool isFromMainMenu = false;
  float seasonInterval = 40.0f;
  float fadeSeconds = 1.0f;
  // Seconds before each letter of a level's instruction appears.
  float instructionLetterSeconds = 0.05f;
  TriggerSizesContent triggers;
  PropBodyContent prop;
  std::vector<LevelTruckContent> trucks;
  std::map<std::string, TrailerKindContent> trailers;
  std::vector<LevelContent> levels;

  // The running gear of a level's trailer (checked to exist on loading).
  const TrailerKindContent& trailerOf(const LevelContent& level) const;
  bool operator==(const GameplayContent&) const = default;
};

// Reads the section, one error line per problem with its JSON path.
GameplayContent readGameplay(const JsonReader& section);

}  // namespace scenes
