/*
 * Checks that a level's trigger volumes can work, treating them as turned rectangles seen from
 * above, with height ignored. checkLevelShape gathers the trailer point, checkpoints and finish as
 * volumes, then tests them against the obstacles and each other through overlaps, a
 * separating-axis test on the corners. Problems only add error lines through the level's
 * JsonReader, so the content passed in must have been read from that same JSON entry.
 */
#include "scenes/content/level_shape.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/content/json_reader.h"

namespace scenes {

namespace {

// The y of a vec2 holds world z here. At heading 0, a 2 by 4 box at the origin gives (-1,-2),
// (1,-2), (1,2), (-1,2). The corners run round the box, so the first three span two perpendicular
// edges, which overlaps relies on.
std::array<glm::vec2, 4> corners(const Footprint& f) {
  const float h = glm::radians(f.heading);
  const glm::vec2 fwd(std::sin(h), std::cos(h)), right(fwd.y, -fwd.x);
  const glm::vec2 x = right * f.size.x * 0.5f, z = fwd * f.size.y * 0.5f;
  return {f.centre - x - z, f.centre + x - z, f.centre + x + z, f.centre - x + z};
}

// Separating axes: the two edge directions of each box.
bool separatedAlong(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b, glm::vec2 axis) {
  // The limits start inverted and far out, so the first corner replaces them.
  float aLo = 1e30f, aHi = -1e30f, bLo = 1e30f, bHi = -1e30f;
  for (const glm::vec2& p : a) {
    aLo = std::min(aLo, glm::dot(p, axis));
    aHi = std::max(aHi, glm::dot(p, axis));
  }
  for (const glm::vec2& p : b) {
    bLo = std::min(bLo, glm::dot(p, axis));
    bHi = std::max(bHi, glm::dot(p, axis));
  }
  // The margin makes touching boxes count as apart despite rounding: spans 0..2 and 2..4 give 2 <=
  // 2.0001. It is in metres only if axis has unit length.
  return aHi <= bLo + 1e-4f || bHi <= aLo + 1e-4f;
}

Footprint footprint(const glm::vec3& at, float heading, const glm::vec3& size) {
  return {{at.x, at.z}, heading, {size.x, size.z}};
}

struct Volume {
  Footprint shape;
  std::string name;  // as a designer reads it
  const char* key;   // the member holding it
  std::size_t index; // its entry in that member's list, or npos
};

void report(const JsonReader& level, const Volume& v, const std::string& message) {
  if (v.index == std::string::npos) {
    level.failAt(v.key, message);
    return;
  }
  // The list is read again to get a reader that carries the entry's own path, such as
  // checkpoints[1].
  const std::vector<JsonReader> entries = level.array(v.key);
  if (v.index < entries.size()) entries[v.index].fail(message);
}

}  // namespace

bool overlaps(const Footprint& a, const Footprint& b) {
  // Boxes whose circles lie a metre apart share nothing, whatever the axes
  // say within their rounding; most pairs of a level are that far apart.
  const float reach = 0.5f * (glm::length(a.size) + glm::length(b.size)) + 1.0f;
  // Two 3 by 4 boxes have half-diagonals of 2.5 each, so reach is 6 and centres 7 apart return
  // here.
  if (glm::length(a.centre - b.centre) > reach) return false;
  const auto ca = corners(a), cb = corners(b);
  for (const auto* box : {&ca, &cb}) {
    // Two edges are enough, as the opposite ones are parallel.
    for (int e = 0; e < 2; ++e) {
      const glm::vec2 edge = (*box)[e + 1] - (*box)[e];
      // A box with a zero side has an edge of no length, which normalize would turn into NaN.
      if (glm::length(edge) < 1e-6f) continue;
      if (separatedAlong(ca, cb, glm::normalize(edge))) return false;
    }
  }
  // Convex shapes that no edge direction separates must overlap.
  return true;
}

float checkpointHeading(const LevelContent& level, std::size_t i) {
  if (i >= level.checkpoints.size()) return 0.0f;
  const glm::vec3 from = i == 0 ? level.trailerPoint.at : level.checkpoints[i - 1];
  const glm::vec3 at = level.checkpoints[i];
  // x comes before z because heading 0 faces +Z: a route running towards +X gives 90 degrees. Two
  // points at the same x and z give 0.
  return glm::degrees(std::atan2(at.x - from.x, at.z - from.z));
}

glm::vec3 finishVolume(const LevelContent& level, const TriggerSizesContent& triggers) {
  return level.finishSize.x > 0.0f ? level.finishSize : triggers.finish;
}

void checkLevelShape(const JsonReader& level, const LevelContent& content, const TriggerSizesContent& triggers) {
  // A bay the trailer cannot stand wholly inside could never be finished.
  const glm::vec3 bay = finishVolume(content, triggers);
  // The bay needs half a metre beyond the trailer's length and 3 m of width, so a 9 m trailer
  // needs a depth of 9.5.
  if (content.finishTrailerInside && (bay.z < content.trailerLength + 0.5f || bay.x < 3.0f)) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "the trailer (%.1f m long) cannot stand inside a finish volume of %.1f by %.1f m; give the finish "
                  "a \"size\" that holds it",
                  content.trailerLength, bay.x, bay.z);
    level.object("finish").fail(line);
  }
  // Filled in route order, which decides below which volume of an overlapping pair gets the error.
  std::vector<Volume> volumes;
  volumes.push_back({footprint(content.trailerPoint.at, content.trailerPoint.heading, triggers.trailerPoint),
                     "the trailer point", "trailerPoint", std::string::npos});
  for (std::size_t i = 0; i < content.checkpoints.size(); ++i) {
    volumes.push_back({footprint(content.checkpoints[i], checkpointHeading(content, i), triggers.checkpoint),
                       "checkpoint " + std::to_string(i + 1), "checkpoints", i});
  }
  volumes.push_back({footprint(content.finish.at, content.finish.heading, finishVolume(content, triggers)), "the finish", "finish",
                     std::string::npos});
  for (const Volume& v : volumes) {
    for (std::size_t o = 0; o < content.obstacles.size(); ++o) {
      const ObstacleContent& block = content.obstacles[o];
      if (overlaps(v.shape, footprint(block.pose.at, block.pose.heading, block.size))) {
        report(level, v, v.name + " lies inside fatal obstacle " + std::to_string(o + 1) +
                             " (obstacles[" + std::to_string(o) + "]): the truck fails on reaching it");
      }
    }
  }
  for (std::size_t a = 0; a < volumes.size(); ++a) {
    // Starting past a visits each pair once and never compares a volume with itself. The error
    // goes to the later one on the route.
    for (std::size_t b = a + 1; b < volumes.size(); ++b) {
      if (overlaps(volumes[a].shape, volumes[b].shape)) {
        report(level, volumes[b], volumes[b].name + " overlaps " + volumes[a].name +
                                      ": one entry would count for both; move them apart");
      }
    }
  }
}

}  // namespace scenes
