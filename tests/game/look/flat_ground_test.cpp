// How far the land's points lie from what the land keeps flat: the indexed
// search gives, at every point of every shipped level's land (and the
// garage's), the very number a walk over every segment and spot gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "scenes/world_look.h"
#include "shipped_content.h"

namespace {

using tumblo::test::shipped;

// Every segment and spot, one after another.
float walked(const scenes::FlatGround& flat, glm::vec2 p) {
  float best = 1e18f;
  bool any = false;
  for (const auto& l : flat.lines) {
    for (std::size_t k = 0; k + 1 < l.size(); ++k) {
      best = std::min(best, scenes::segmentDistance2(p, l[k], l[k + 1]));
      any = true;
    }
  }
  for (glm::vec2 s : flat.spots) {
    best = std::min(best, glm::dot(p - s, p - s));
    any = true;
  }
  return any ? std::sqrt(best) : 1e9f;
}

// The garage's land, as the menu builds it.
scenes::LevelContent truckStop() {
  scenes::LevelContent stop;
  stop.start.at = {-260.0f, 0.0f, -16.0f};
  stop.trailerPoint.at = {-90.0f, 0.0f, -16.0f};
  stop.checkpoints = {{40.0f, 0.0f, -18.0f}, {140.0f, 0.0f, -40.0f}};
  stop.finish.at = {260.0f, 0.0f, -90.0f};
  return stop;
}

TEST(FlatGroundTest, EveryPointOfEveryLandAsTheWalkOverEverything) {
  const scenes::GameContent& c = shipped();
  std::vector<scenes::LevelContent> lands = c.gameplay.levels;
  lands.push_back(truckStop());
  std::mt19937 rng(3);
  for (std::size_t i = 0; i < lands.size(); ++i) {
    const scenes::LevelContent& level = lands[i];
    scenes::FlatGround flat = scenes::levelFlatGround(level);
    if (i + 1 == lands.size()) flat.spots.push_back({0.0f, 0.0f});
    const scenes::TerrainContent terrain = scenes::levelLook(c.look, level).terrain;
    const engine::HeightField grid = scenes::levelTerrainGrid(level, terrain, flat);
    int differing = 0, points = 0;
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    scenes::FlatGround::Row row(flat);
    std::uint32_t hint = 0;
    for (int j = 0; j < grid.rows; ++j) {
      row.at((grid.origin + glm::vec2(0, j) * terrain.cell).y);
      for (int k = 0; k < grid.columns; ++k) {
        const glm::vec2 at = grid.origin + glm::vec2(k, j) * terrain.cell;
        // A row's points, each hinted with the one before's nearest.
        differing += row.distance(at.x, hint) != walked(flat, at);
        // The grid's own points, and points between them (the scenery's).
        for (const glm::vec2 p : {at, at + glm::vec2(jitter(rng), jitter(rng)) * terrain.cell}) {
          const float d = walked(flat, p);
          differing += flat.distance(p) != d;
          differing += flat.distance(p, d + terrain.cell) != d;
          ++points;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "land " << i << ", of " << points << " points";
  }
}

}  // namespace
