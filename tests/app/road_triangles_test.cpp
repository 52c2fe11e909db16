// What a map from above draws of the road: the meshes' triangles where the
// road really is, not where its objects stand.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/level_drive.h"
#include "app/road_triangles.h"
#include "engine/game_object.h"
#include "engine/look/mesh.h"
#include "engine/look/mesh_renderer.h"
#include "engine/runtime.h"
#include "scenes/content/content.h"
#include "scenes/world_look.h"

namespace {

// The distance from p to the triangle (0 inside).
float distanceTo(const std::vector<glm::vec2>& t, glm::vec2 p) {
  const auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
  const float d0 = cross(t[1] - t[0], p - t[0]), d1 = cross(t[2] - t[1], p - t[1]), d2 = cross(t[0] - t[2], p - t[2]);
  if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return 0.0f;
  float best = 1e9f;
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 a = t[i], b = t[(i + 1) % 3];
    const float k = std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, glm::distance(p, a + k * (b - a)));
  }
  return best;
}

TEST(RoadTrianglesTest, TrianglesAreInTheWorldAndBadIndicesAreSkipped) {
  engine::Runtime rt;
  engine::GameObject& road = engine::GameObject::create("Road");
  road.transform().setPosition({100.0f, 5.0f, -40.0f});
  road.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  engine::GameObject& piece = engine::GameObject::create("Piece", &road.transform());
  engine::Mesh mesh;
  for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 10), glm::vec3(4, 2, 0)}) mesh.vertices.push_back({p});
  mesh.indices = {0, 1, 2, 0, 1, 7};  // the second names a vertex the mesh has not got
  piece.addComponent<engine::MeshRenderer>().setMesh(std::make_shared<engine::Mesh>(mesh));
  const auto triangles = app::groundTriangles(road);
  ASSERT_EQ(triangles.size(), 1u);
  // Turned a quarter about y: local +z goes to world +x, local +x to world -z.
  EXPECT_NEAR(triangles[0][0].x, 100.0f, 1e-3f);
  EXPECT_NEAR(triangles[0][0].y, -40.0f, 1e-3f);
  EXPECT_NEAR(triangles[0][1].x, 110.0f, 1e-3f);
  EXPECT_NEAR(triangles[0][1].y, -40.0f, 1e-3f);
  EXPECT_NEAR(triangles[0][2].x, 100.0f, 1e-3f);
  EXPECT_NEAR(triangles[0][2].y, -44.0f, 1e-3f);
}

class RouteRoadTest : public ::testing::TestWithParam<int> {};

// Every checkpoint of a level lies on its road's triangles.
TEST_P(RouteRoadTest, EveryCheckpointLiesOnTheRoad) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  const int level = GetParam();
  const auto checkpoints = loaded.content->gameplay.levels.at(level).checkpoints;
  const app::LevelDrive drive = app::driveLevel(*loaded.content, level, app::DriveStyle::Straight, 0.05);
  ASSERT_GT(drive.roadTriangles.size(), 20u) << "level " << level + 1;
  for (std::size_t i = 0; i < checkpoints.size(); ++i) {
    const glm::vec2 at(checkpoints[i].x, checkpoints[i].z);
    float nearest = 1e9f;
    for (const auto& t : drive.roadTriangles) nearest = std::min(nearest, distanceTo(t, at));
    EXPECT_LT(nearest, 1.0f) << "level " << level + 1 << ", checkpoint " << i + 1 << " is " << nearest
                             << " m off the road";
  }
}

// The guard rails stand along asphalt: the road, its start yard and bay
// apron, or a traffic lane, never in a ring on open grass.
TEST_P(RouteRoadTest, EveryGuardRailLinesARoad) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  const int level = GetParam();
  const scenes::LevelContent& data = loaded.content->gameplay.levels.at(level);
  const scenes::RoadContent& road = loaded.content->look.world.road;
  const app::LevelDrive drive = app::driveLevel(*loaded.content, level, app::DriveStyle::Straight, 0.05);
  ASSERT_GT(drive.rails.size(), 20u) << "level " << level + 1;
  std::vector<scenes::RoadLine> lanes;
  for (const scenes::TrafficContent& t : data.traffic) lanes.push_back(scenes::trafficLaneLine(t));
  // As far from the asphalt as the road's own rails are, and a little slack
  // for the colliders' straightened bends.
  const float fromRoad = road.railOffset - road.width * 0.5f + 0.75f;
  const float fromLane = scenes::kTrafficLaneWidth * 0.5f + 1.0f + 0.75f;
  int astray = 0;
  glm::vec2 first(0.0f);
  float off = 0.0f;
  for (const auto& [a, b] : drive.rails) {
    for (const glm::vec2 p : {a, b, (a + b) * 0.5f}) {
      float nearest = 1e9f;
      for (const auto& t : drive.roadTriangles) nearest = std::min(nearest, distanceTo({t[0], t[1], t[2]}, p));
      bool lined = nearest <= fromRoad;
      for (const scenes::RoadLine& lane : lanes) {
        for (const glm::vec2 q : lane.points) lined = lined || glm::distance(p, q) <= fromLane;
      }
      if (!lined && astray++ == 0) {
        first = p;
        off = nearest;
      }
    }
  }
  EXPECT_EQ(astray, 0) << "level " << level + 1 << ": " << astray << " rail points off the asphalt, the first at ("
                       << first.x << ", " << first.y << "), " << off << " m from the road";
}

INSTANTIATE_TEST_SUITE_P(Levels, RouteRoadTest, ::testing::Range(0, 12));

}  // namespace
