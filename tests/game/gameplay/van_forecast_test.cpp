// A van's forecast places it, for each moment, where walking its path for
// that moment alone puts it: the legs measured once serve every moment.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "game/gameplay/EditorPath.h"
#include "game/gameplay/MoveObjctSmothly.h"
#include "game/gameplay/MovePathScript.h"

namespace {

using engine::GameObject;

// The path walked for one moment on its own, waypoint by waypoint.
glm::vec3 walk(glm::vec3 at, float left, int next, const std::vector<std::optional<glm::vec3>>& goals) {
  const int count = static_cast<int>(goals.size());
  for (int steps = 0; left > 0.0f && steps < 64 * count; ++steps) {
    const std::optional<glm::vec3>& goal = goals[static_cast<std::size_t>(next)];
    if (!goal) break;
    const float distance = glm::length(*goal - at);
    if (distance >= left) return game::MoveObjctSmothly::MoveTowards(at, *goal, left);
    at = *goal;
    left -= distance;
    next = (next + 1) % count;
  }
  return at;
}

struct Case {
  const char* name;
  std::vector<glm::vec3> waypoints;
  int gone;  // a waypoint destroyed before the forecast, or -1
  float speed;
  int next;
};

TEST(VanForecastTest, EveryMomentAsTheWalkForItAlone) {
  const Case cases[] = {
      {"a loop", {{-8, 0, 3}, {30.5f, 0, 3}, {30.5f, 0, 24.25f}, {-8, 0, 24.25f}}, -1, 8.3f, 1},
      {"a loop from its last waypoint", {{-8, 0, 3}, {30.5f, 0, 3}, {30.5f, 0, 24.25f}, {-8, 0, 24.25f}}, -1, 13.0f, 3},
      {"a gone waypoint ends the way", {{0, 0, 0}, {12, 0, 0}, {12, 0, 9}, {0, 0, 9}}, 2, 6.0f, 0},
      {"waypoints all in one spot", {{5, 0, 5}, {5, 0, 5}, {5, 0, 5}}, -1, 4.0f, 1},
      {"standing still", {{0, 0, 0}, {40, 0, 0}}, -1, 0.0f, 1},
      {"one waypoint", {{3, 1, -7}}, -1, 9.0f, 0},
  };
  // Counted up as the autopilot counts, and some out of order and before now.
  std::vector<float> moments;
  for (float t = 0.0f; t <= 14.0f; t += 0.2f) moments.push_back(t);
  for (float t : {3.3f, 0.1f, 27.0f, -2.0f, 9.9f}) moments.push_back(t);
  for (const Case& c : cases) {
    engine::Runtime rt;
    GameObject& root = GameObject::create("Path");
    std::vector<GameObject*> points;
    for (glm::vec3 p : c.waypoints) {
      points.push_back(&GameObject::create("Waypoint", &root.transform()));
      points.back()->transform().setPosition(p);
    }
    root.transform().setPosition({2.5f, 0.0f, -1.0f});  // waypoints are placed in the world
    auto& path = root.addComponent<game::EditorPath>();
    path.OnDrawGizmos();
    auto& van = GameObject::create("Van").addComponent<game::MovePathScript>();
    van.PathFollow = path;
    van.speed = c.speed;
    van.currentWayPointID = c.next;
    van.transform().setPosition({1.7f, 0.0f, 2.9f});
    if (c.gone >= 0) engine::destroy(*points[static_cast<std::size_t>(c.gone)]);
    rt.stepFrames(1);
    std::vector<std::optional<glm::vec3>> goals;
    for (const auto& w : path.path_objs) goals.push_back(w ? std::optional(w->position()) : std::nullopt);
    van.currentWayPointID = c.next;
    const glm::vec3 at = van.transform().position();
    std::vector<glm::vec3> out;
    van.PositionsIn(moments, out);
    ASSERT_EQ(out.size(), moments.size()) << c.name;
    for (std::size_t k = 0; k < moments.size(); ++k) {
      EXPECT_EQ(out[k], walk(at, c.speed * std::max(moments[k], 0.0f), c.next, goals))
          << c.name << " at " << moments[k] << " s";
    }
    // Asked again, from where it stands now, it answers afresh.
    rt.stepFrames(7);
    van.currentWayPointID = c.next;
    van.PositionsIn(moments, out);
    EXPECT_EQ(out[5], walk(van.transform().position(), c.speed * moments[5], c.next, goals)) << c.name;
  }
}

}  // namespace
