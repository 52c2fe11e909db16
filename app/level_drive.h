#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "scenes/content/content.h"

namespace app {

// One level of the game, started on its own in a fresh runtime and driven
// by the autopilot: trailer point, the checkpoints in order, the finish.
// What a map draws and what the level tests measure.
struct LevelDrive {
  struct Sample {
    glm::vec2 at{0.0f};  // x, z
    float speed = 0.0f;  // km/h as the truck's speedometer reads, signed (negative backing up)
    double time = 0.0;   // seconds since the drive began
  };
  bool completed = false;
  bool failed = false;     // the level's own fail panel showed
  double seconds = 0.0;    // from the end of the cut scene
  double limit = 0.0;
  std::string stuckAt;     // empty when completed
  std::vector<Sample> path;
  // The fastest the truck went, km/h (what the map's speed scale runs to).
  float topSpeed() const;
  // The world the level built, for drawing.
  struct Terrain {
    int columns = 0, rows = 0;
    float cell = 1.0f;
    glm::vec2 origin{0.0f};
    std::vector<float> heights;
  } terrain;
  std::vector<std::vector<glm::vec2>> roadTriangles;  // three corners each, x z
};

enum class DriveStyle {
  Route,     // trailer point, checkpoints in order, finish
  Straight,  // straight at the finish, skipping everything else
};

// Plays level `level` of `content`; `seconds` bounds the drive (0: the
// level's limit and a margin).
LevelDrive driveLevel(scenes::GameContent content, int level, DriveStyle style = DriveStyle::Route,
                      double seconds = 0.0);

}  // namespace app
