/*
 * Checks how a transform combines its local pose and its parents into world positions and axes,
 * converts Euler angles, and reports its changes. Every test that creates objects builds a Runtime
 * first, then compares poses with values worked out by hand. The later tests cover child lookup,
 * watches and the order in which components are gathered from a subtree.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// Each component must agree within eps. The coordinates are streamed out because EXPECT_TRUE alone
// would report only that the comparison was false.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
      << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
      << ")";
}

TEST(TransformTest, AxesFollowYUpZForwardXRight) {
  Runtime rt;
  auto& t = GameObject::create("T").transform();
  t.setEulerAngles({0, 90, 0});
  expectNear(t.forward(), {1, 0, 0});  // yaw right
  t.setEulerAngles({90, 0, 0});
  expectNear(t.forward(), {0, -1, 0});  // pitch down
  // Roll leaves forward where it is, so right is tested instead: 90 degrees about z carries
  // (1,0,0) to (0,1,0).
  t.setEulerAngles({0, 0, 90});
  expectNear(t.right(), {0, 1, 0});
}

TEST(TransformTest, EulerAnglesRoundTripInZxyOrder) {
  // Raw degrees are compared, so the cases keep every angle from 0 up to 360 and every pitch
  // within 90 of level; beyond that, a second triple describes the same rotation.
  const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}};
  for (const auto& e : cases) {
    expectNear(engine::eulerFromQuat(engine::quatFromEuler(e)), e, 1e-2f);
  }
  // Z first, then X, then Y: a roll-then-pitch differs from pitch-then-roll.
  const glm::quat zxy = engine::quatFromEuler({30, 0, 0}) * engine::quatFromEuler({0, 0, 40});
  const glm::quat yxz = engine::quatFromEuler({0, 0, 40}) * engine::quatFromEuler({30, 0, 0});
  const glm::quat combined = engine::quatFromEuler({30, 0, 40});
  // q and -q are the same rotation, so the sign of the dot product is dropped. The swapped order
  // gives about 0.984, clearly below the limit.
  EXPECT_NEAR(glm::abs(glm::dot(zxy, combined)), 1.0f, 1e-5f);
  EXPECT_LT(glm::abs(glm::dot(yxz, combined)), 0.9999f);
}

TEST(TransformTest, ParentingKeepsOrResetsTheWorldPose) {
  Runtime rt;
  auto& parent = GameObject::create("P").transform();
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  auto& kept = GameObject::create("Kept").transform();
  kept.setPosition({1, 2, 3});
  kept.setParent(&parent, true);
  expectNear(kept.position(), {1, 2, 3});
  auto& moved = GameObject::create("Moved").transform();
  moved.setLocalPosition({0, 0, 1});
  moved.setParent(&parent, false);
  // The parent's yaw turns the local (0,0,1) into (1,0,0), and its position adds (10,0,0).
  expectNear(moved.position(), {11, 0, 0});
  EXPECT_EQ(parent.childCount(), 2);
  EXPECT_EQ(parent.getChild(1), &moved);
}

TEST(TransformTest, LookAtRotateAndFind) {
  Runtime rt;
  auto& t = GameObject::create("Cam").transform();
  t.lookAt(glm::vec3(0, 0, -5));
  expectNear(t.forward(), {0, 0, -1});
  t.setRotation(glm::quat(1, 0, 0, 0));
  // Only yaw is applied, so the world and local y axes coincide and the two turns add up to 90
  // degrees.
  t.rotate({0, 45, 0}, engine::Space::World);
  t.rotate({0, 45, 0});
  expectNear(t.forward(), {1, 0, 0});

  auto& a = GameObject::create("A").transform();
  auto& b = GameObject::create("B", &a).transform();
  auto& c = GameObject::create("C", &b).transform();
  EXPECT_EQ(a.find("B/C"), &c);
  EXPECT_EQ(a.find("B/X"), nullptr);
}

// Counts the moves it hears of.
struct Listener final : engine::Transform::Watch {
  void poseChanged() override { ++heard; }
  int heard = 0;
};

TEST(TransformTest, AWatchHearsMovesOfItsTransformAndAncestorsAcrossReparenting) {
  Runtime rt;
  auto& a = GameObject::create("A").transform();
  auto& b = GameObject::create("B").transform();
  auto& child = GameObject::create("Child", &a).transform();
  auto& other = GameObject::create("Other", &a).transform();
  Listener w;
  child.addWatch(w);
  child.setLocalPosition({1, 0, 0});
  a.setPosition({0, 1, 0});
  other.setPosition({0, 2, 0});  // a sibling's move is none of its business
  EXPECT_EQ(w.heard, 2);
  child.setParent(&b);
  const int afterMove = w.heard;
  // The number of calls a reparenting makes is left open; later checks count from the saved value
  // instead.
  EXPECT_GE(afterMove, 3);
  a.setPosition({0, 5, 0});  // the old parent no longer carries it
  EXPECT_EQ(w.heard, afterMove);
  b.setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  EXPECT_EQ(w.heard, afterMove + 1);
  child.removeWatch(w);
  b.setPosition({3, 0, 0});
  child.setLocalPosition({2, 0, 0});
  EXPECT_EQ(w.heard, afterMove + 1);
}

TEST(TransformTest, ChildIndexOutOfRangeLogsAndReturnsNothing) {
  Runtime rt;
  tumblo::test::LogCapture log{rt};
  auto& t = GameObject::create("Lonely").transform();
  EXPECT_EQ(t.getChild(0), nullptr);
  EXPECT_EQ(t.getChild(-1), nullptr);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
}

TEST(TransformTest, ComponentsInChildrenAreDepthFirstWithOwnFirst) {
  Runtime rt;
  struct Mark : engine::Behaviour {};
  auto& root = GameObject::create("R");
  auto& c1 = GameObject::create("C1", &root.transform());
  auto& c11 = GameObject::create("C11", &c1.transform());
  auto& c2 = GameObject::create("C2", &root.transform());
  // Marks are added in scrambled order, so returning them in order of creation would fail.
  Mark* m[] = {&c2.addComponent<Mark>(), &c11.addComponent<Mark>(), &root.addComponent<Mark>()};
  c2.setActive(false);
  // C2 is inactive and skipped, while C11 is reached through C1, which has no Mark itself.
  EXPECT_EQ(root.getComponentsInChildren<Mark>(), (std::vector<Mark*>{m[2], m[1]}));
  EXPECT_EQ(root.getComponentsInChildren<Mark>(true), (std::vector<Mark*>{m[2], m[1], m[0]}));
}

}  // namespace
