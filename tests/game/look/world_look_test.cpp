// The shipped levels' land and road: flat where the trucks drive and the
// level's things stand, hills away from them, a road that passes every
// place, and scenery that keeps off the road.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "scenes/assets/look_library.h"
#include "scenes/content/content.h"
#include "shipped_content.h"
#include "scenes/content/level_ground.h"
#include "scenes/world_look.h"

namespace {

using tumblo::test::shipped;

// The whole field is filled walking the grid with each point's distance
// bounded by its neighbour's, and measured only where the height depends
// on it; a level's things stand on heights worked out one point at a time.
// Both must be the very same numbers, on the world's land and on each
// level's own setting's, and on lands whose flat ground rises over a
// wider or narrower band than the shipped ones.
TEST(WorldLookTest, TheWholeLandIsBitForBitThePointsWorkedOutOneByOne) {
  const scenes::GameContent& c = shipped();
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    const scenes::LevelContent& level = c.gameplay.levels[i];
    const scenes::FlatGround flat = scenes::levelFlatGround(level);
    const int seed = static_cast<int>(i) + 1;
    scenes::TerrainContent wide = c.look.world.terrain, narrow = wide;
    wide.blend = 160.0f;
    narrow.flatWidth = 4.0f;
    narrow.blend = 6.0f;
    for (const scenes::TerrainContent& terrain :
         {c.look.world.terrain, scenes::levelLook(c.look, level).terrain, wide, narrow}) {
      const auto field = scenes::levelTerrain(level, terrain, flat, seed);
      int differing = 0;
      for (int j = 0; j < field->rows; ++j) {
        for (int k = 0; k < field->columns; ++k) {
          differing += field->heights[static_cast<std::size_t>(j) * field->columns + k] !=
                       scenes::levelTerrainHeight(level, terrain, flat, seed, *field, k, j);
        }
      }
      EXPECT_EQ(differing, 0) << "level " << i << ", rise from " << terrain.flatWidth << " over " << terrain.blend;
    }
    const auto field = scenes::levelTerrain(level, c.look.world.terrain, flat, seed);
    // A bound too tight, about right or loose gives the same distance.
    for (const glm::vec2 p : {glm::vec2(0.0f), field->origin, field->origin + field->size() * 0.3f,
                              field->origin + field->size()}) {
      const float d = flat.distance(p);
      for (const float bound : {0.0f, d * 0.5f, d, d + 0.01f, d + 3.0f, d * 4.0f + 100.0f}) {
        EXPECT_EQ(flat.distance(p, bound), d) << "level " << i << " bound " << bound;
      }
    }
  }
}

TEST(WorldLookTest, EveryLevelsLandIsFlatUnderItsRoadAndPlacesAndHillyAwayFromThem) {
  const scenes::GameContent& c = shipped();
  ASSERT_FALSE(c.gameplay.levels.empty());
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    const scenes::LevelContent& level = c.gameplay.levels[i];
    const scenes::FlatGround flat = scenes::levelFlatGround(level);
    const auto field = scenes::levelTerrain(level, c.look.world.terrain, flat, static_cast<int>(i) + 1);
    ASSERT_TRUE(field->valid());
    // The level's own hills alone, on the same grid: what the land must be
    // under the road and its places.
    engine::HeightField bare = *field;
    for (int j = 0; j < bare.rows; ++j) {
      for (int k = 0; k < bare.columns; ++k) {
        bare.heights[static_cast<std::size_t>(j) * bare.columns + k] =
            scenes::groundHeight(level, bare.origin + glm::vec2(k, j) * bare.cell);
      }
    }
    const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level), 1.0f, 0.0f);
    ASSERT_GT(road.points.size(), 10u);
    const float half = c.look.world.road.width * 0.5f + c.look.world.road.shoulder;
    for (std::size_t k = 0; k < road.points.size(); ++k) {
      const glm::vec2 p = road.points[k];
      for (float side : {-half, 0.0f, half}) {
        const glm::vec2 q = p + glm::vec2(side, 0.0f);
        ASSERT_NEAR(field->sample(q.x, q.y), bare.sample(q.x, q.y), 0.05f)
            << "level " << i << " at " << q.x << "," << q.y;
      }
    }
    for (const scenes::ObstacleContent& o : level.obstacles) {
      EXPECT_NEAR(field->sample(o.pose.at.x, o.pose.at.z), bare.sample(o.pose.at.x, o.pose.at.z), 0.05f)
          << "level " << i;
    }
    for (const scenes::TrafficContent& t : level.traffic) {
      for (const glm::vec3& w : t.path) {
        EXPECT_NEAR(field->sample(w.x, w.z), bare.sample(w.x, w.z), 0.05f) << "level " << i;
      }
    }
    float highestRoad = -1e9f;
    for (const glm::vec2 p : road.points) highestRoad = std::max(highestRoad, scenes::groundHeight(level, p));
    EXPECT_GT(field->maxHeight(), highestRoad + 5.0f) << "level " << i << " has no hills";
  }
}

TEST(WorldLookTest, TheRoadRunsThroughEveryPlaceOfTheLevel) {
  const scenes::LevelContent& level = shipped().gameplay.levels.at(0);
  const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level), 2.0f, 12.0f);
  const auto nearest = [&road](glm::vec2 p) {
    float best = 1e9f;
    for (glm::vec2 q : road.points) best = std::min(best, glm::length(p - q));
    return best;
  };
  for (const glm::vec2 place : scenes::levelRoute(level)) EXPECT_LT(nearest(place), 1.5f);
  // Evenly sampled, and it runs past the start and the finish.
  for (std::size_t k = 1; k + 1 < road.points.size(); ++k) {
    EXPECT_NEAR(road.along[k] - road.along[k - 1], 2.0f, 0.3f);
  }
  EXPECT_GT(road.length(), 12.0f * 2.0f);
}

TEST(WorldLookTest, SceneryStandsOffTheRoadAndOnTheLand) {
  engine::Runtime rt;
  const scenes::GameContent& c = shipped();
  scenes::LookLibrary look(c.look);
  const scenes::LevelContent& level = c.gameplay.levels.at(0);
  const scenes::FlatGround flat = scenes::levelFlatGround(level);
  const auto field = scenes::levelTerrain(level, c.look.world.terrain, flat, 1);
  engine::GameObject& root = engine::GameObject::create("Level");
  scenes::buildScenery(&root.transform(), level, 0, look, *field, flat);
  int meshes = 0;
  std::size_t vertices = 0;
  const float asphaltEdge = c.look.world.road.width * 0.5f;
  const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level), 0.5f, 0.0f);
  const auto fromRoad = [&road](glm::vec2 p) {
    float best = 1e9f;
    for (glm::vec2 q : road.points) best = std::min(best, glm::length(p - q));
    return best;
  };
  rt.scenes().forEachObject([&](engine::GameObject& o) {
    auto* r = o.getComponent<engine::MeshRenderer>();
    if (!r || !r->mesh()) return;
    ++meshes;
    for (const auto& v : r->mesh()->vertices) {
      ++vertices;
      // Nothing of the scenery on the asphalt (cones may stand on the shoulder).
      ASSERT_GT(fromRoad({v.position.x, v.position.z}), asphaltEdge + 0.3f) << o.name();
      ASSERT_GT(v.position.y, field->sample(v.position.x, v.position.z) - 1.0f) << o.name() << " sinks";
    }
  });
  EXPECT_GT(vertices, 5000u) << "hardly any scenery";
  // Merged per stretch of land and material: far fewer draws than things.
  EXPECT_LT(meshes, 200);
}

// The start's sign turns to face the truck: every level stands it clear of
// all its rails, off the road, within sight of the start.
TEST(WorldLookTest, TheStartSignStandsOutsideEveryRailNearTheStart) {
  const scenes::GameContent& c = shipped();
  const scenes::RoadContent& road = c.look.world.road;
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    const scenes::LevelContent& level = c.gameplay.levels[i];
    const glm::vec2 sign = scenes::besideStart(level, road, 2.2f);
    const glm::vec2 start{level.start.at.x, level.start.at.z};
    EXPECT_LT(glm::length(sign - start), 40.0f) << "level " << i;
    float nearestRail = 1e9f;
    for (const std::vector<glm::vec2>& rail : scenes::guardRailLines(level, road)) {
      for (std::size_t k = 0; k + 1 < rail.size(); ++k) {
        const glm::vec2 a = rail[k], ab = rail[k + 1] - a;
        const float t = std::clamp(glm::dot(sign - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        nearestRail = std::min(nearestRail, glm::length(sign - (a + ab * t)));
      }
    }
    EXPECT_GT(nearestRail, 2.0f) << "level " << i;
    const scenes::RoadLine line = scenes::roadLine(scenes::levelRoute(level), 1.0f, 0.0f);
    for (glm::vec2 q : line.points) ASSERT_GT(glm::length(sign - q), road.railOffset + 2.0f) << "level " << i;
  }
}

}  // namespace
