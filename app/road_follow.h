#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "app/sample_grid.h"
#include "app/straight_runs.h"

#include "engine/transform.h"

namespace app {

// Keeps the autopilot on a level's road: the road is a smooth line through
// the route's places (start, trailer point, checkpoints, finish), and in a
// sharp bend it swings metres wide of the straight line between two of
// them, where the guard rails stand. The follower drives that straight
// line where it stays on the road (the line the levels' gates are set on)
// and elsewhere aims at the farthest point of the road ahead it can reach
// in a straight line without leaving the road, never past the place being
// driven to.
class RoadFollow {
 public:
  // `places` in driving order, as the road is built through them; the
  // truck's centre keeps within `keepWithin` metres of the road's centre
  // line (the levels' narrowest gates leave the trailer a metre or so).
  explicit RoadFollow(const std::vector<glm::vec2>& places, float keepWithin = 1.0f);
  bool empty() const { return line_.size() < 2; }
  // The place (its index in `places`) nearest to `at`, searched from the
  // place being driven to now onwards, so a road that passes one spot
  // twice finds the right pass.
  std::size_t placeNear(glm::vec2 at) const;
  // Where to steer now, the truck at `truck`, driving to place `place`.
  glm::vec2 aim(glm::vec2 truck, std::size_t place);
  // The autopilot's target for that: toward the aim, as far off as `goal`
  // (the place itself) still is, so it slows and stops for the goal as it
  // would driving straight at it.
  glm::vec3 target(glm::vec2 truck, std::size_t place, const glm::vec3& goal);

 private:
  // Whether the straight line from `from` to sample `to` keeps near the road.
  bool staysOnRoad(glm::vec2 from, std::size_t to);

  std::vector<glm::vec2> line_;
  SampleGrid grid_;  // the line's samples by place, for staysOnRoad
  StraightRuns runs_;  // and its straight stretches
  std::vector<StraightRuns::Ks> proven_;  // staysOnRoad's points found near a stretch
  float keepWithin_;
  SampleGrid::Near near_;
  double widestStep_ = 0.0;  // the most from one sample to the next, and a little
  std::vector<std::size_t> placeAt_;  // each place's sample on the line
  std::size_t progress_ = 0;           // the truck's sample on the line
  std::size_t place_ = 0;
};

// The route's places of a level as its scene holds them, shown or not:
// start, trailer point, checkpoints, finish (x, z). Empty when the level
// root lacks any of them.
std::vector<glm::vec2> scenePlaces(const engine::Transform& levelRoot);

}  // namespace app
