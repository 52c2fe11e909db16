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
  bool coupled = false;        // the trailer was coupled
  int checkpointsPassed = 0;   // of the level's checkpoints, in order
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
  std::vector<std::pair<glm::vec2, glm::vec2>> rails;  // the guard rails' colliders, end to end, x z
};

enum class DriveStyle {
  Route,              // trailer point, checkpoints in order, finish, along the road
  Straight,           // straight at the finish, skipping everything else
  TrailerThenFinish,  // couples the trailer, then straight at the finish
  SkipCheckpoint,     // couples, drives the road to checkpoint `skipped` - 1, then straight
                      // to the place after checkpoint `skipped` and the road on from there
  SkipTrailer,        // passes the trailer point at the road's edge (`skipped` 0: left,
                      // 1: right), then drives the road on through the checkpoints
};

// Plays level `level` of `content`; `seconds` bounds the drive (0: the
// level's limit and a margin). `skipped` (0-based) is the checkpoint a
// SkipCheckpoint drive leaves out, or the side a SkipTrailer drive passes on.
LevelDrive driveLevel(scenes::GameContent content, int level, DriveStyle style = DriveStyle::Route,
                      double seconds = 0.0, int skipped = 0);

}  // namespace app
