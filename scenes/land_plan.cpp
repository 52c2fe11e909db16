#include "scenes/land_plan.h"

#include <algorithm>
#include <cmath>

#include "scenes/content/level_shape.h"

namespace scenes {

LandPlan::LandPlan(LevelContent level, TerrainContent terrain, RoadContent road, int index, int seed, Keep keep,
                   const std::vector<glm::vec2>& flatSpots)
    : level_(std::move(level)),
      terrain_(std::move(terrain)),
      road_(std::move(road)),
      index_(index),
      seed_(seed),
      flat_(levelFlatGround(level_)),
      grid_(levelTerrainGrid(level_, terrain_, flat_)),
      keep_(keep) {
  flat_.spots.insert(flat_.spots.end(), flatSpots.begin(), flatSpots.end());
}

glm::vec3 LandPlan::on(const glm::vec3& aboveGround) {
  // The same heights the whole field has at these grid points.
  const float h = grid_.sampleWith(aboveGround.x, aboveGround.z, [this](int i, int j) {
    const std::int64_t key = static_cast<std::int64_t>(j) << 32 | static_cast<std::uint32_t>(i);
    const auto it = known_.find(key);
    if (it != known_.end()) return it->second;
    return known_.emplace(key, levelTerrainHeight(level_, terrain_, flat_, seed_, grid_, i, j)).first->second;
  });
  return aboveGround + glm::vec3(0.0f, h, 0.0f);
}

LandParts LandPlan::parts(LookLibrary& look, const std::vector<SceneryContent>& list) {
  if (parts_.field && sceneryList_ == &list) return parts_;
  LandParts made;
  made.field = parts_.field ? parts_.field : levelTerrain(level_, terrain_, flat_, seed_);
  made.rails = parts_.rails ? parts_.rails : std::make_shared<const RailPlan>(railPlan(level_, road_, *made.field));
  made.scenery = std::make_shared<const SceneryPlan>(sceneryPlan(level_, index_, look, *made.field, flat_, list));
  if (keep_ == Keep::Parts) {
    parts_ = made;
    sceneryList_ = &list;
  }
  return made;
}

const std::vector<LandPlan::Gate>& LandPlan::gates() {
  if (gates_) return *gates_;
  gates_.emplace();
  const RoadLine road = roadLine(levelRoute(level_), 1.0f, 0.0f);
  std::size_t from = 0;
  for (std::size_t i = 0; i < level_.checkpoints.size(); ++i) {
    const glm::vec2 at(level_.checkpoints[i].x, level_.checkpoints[i].z);
    Gate gate{checkpointHeading(level_, i), glm::vec2(0.0f)};
    if (road.points.size() >= 2) {
      // The nearest of the road's points from the last gate's on, so a
      // road passing a checkpoint twice meets its gates in driving order.
      std::size_t k = from;
      for (std::size_t j = from; j < road.points.size(); ++j) {
        if (glm::distance(road.points[j], at) < glm::distance(road.points[k], at)) k = j;
      }
      from = k;
      const glm::vec2 ahead = road.points[std::min(k + 1, road.points.size() - 1)] - road.points[k > 0 ? k - 1 : 0];
      gate.heading = glm::degrees(std::atan2(ahead.x, ahead.y));
      gate.across = road.points[k] - at;
    }
    gates_->push_back(gate);
  }
  return *gates_;
}

glm::vec2 LandPlan::besideStart(float margin) {
  const auto it = beside_.find(margin);
  if (it != beside_.end()) return it->second;
  return beside_.emplace(margin, scenes::besideStart(level_, road_, margin)).first->second;
}

std::shared_ptr<LandPlan> LandLibrary::plan(const std::string& name,
                                            const std::function<std::shared_ptr<LandPlan>()>& make) {
  std::shared_ptr<LandPlan>& p = plans_[name];
  if (!p) p = make();
  return p;
}

}  // namespace scenes
