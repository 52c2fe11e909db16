#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/runtime.h"

using engine::GameObject;
using engine::Runtime;
using engine::Transform;

namespace {

// The world pose worked out afresh by walking up the hierarchy, with the same
// operations in the same order as the transform itself uses.
glm::mat4 walkedMatrix(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? walkedMatrix(*t.parent()) * local : local;
}

glm::quat walkedRotation(const Transform& t) {
  return t.parent() ? walkedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

glm::vec3 walkedPosition(const Transform& t) {
  return t.parent() ? glm::vec3(walkedMatrix(*t.parent()) * glm::vec4(t.localPosition(), 1.0f)) : t.localPosition();
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The cached answers of t chosen by `which` (one bit each), bit for bit
// against the walked ones. Asking for only some of them leaves the rest of
// the cache unread, as a game that reads only a rotation does.
void expectWalked(const Transform& t, const std::string& when, unsigned which = ~0u) {
  SCOPED_TRACE(t.name() + " after " + when);
  const glm::mat4 m = walkedMatrix(t);
  const glm::vec3 p(0.5f, -2.0f, 3.25f);
  if (which & 1) { EXPECT_TRUE(sameBits(t.localToWorldMatrix(), m)); }
  if (which & 2) { EXPECT_TRUE(sameBits(t.worldToLocalMatrix(), glm::inverse(m))); }
  if (which & 4) { EXPECT_TRUE(sameBits(t.rotation(), walkedRotation(t))); }
  if (which & 8) { EXPECT_TRUE(sameBits(t.position(), walkedPosition(t))); }
  if (which & 16) { EXPECT_TRUE(sameBits(t.transformPoint(p), glm::vec3(m * glm::vec4(p, 1.0f)))); }
  if (which & 32) {
    EXPECT_TRUE(sameBits(t.inverseTransformPoint(p), glm::vec3(glm::inverse(m) * glm::vec4(p, 1.0f))));
  }
  if (which & 64) { EXPECT_TRUE(sameBits(t.transformDirection(p), walkedRotation(t) * p)); }
}

TEST(TransformCacheTest, AGrandchildFollowsEveryAncestorsMoveAndItsNewParent) {
  Runtime rt;
  auto& a = GameObject::create("A").transform();
  auto& b = GameObject::create("B", &a).transform();
  auto& c = GameObject::create("C", &b).transform();
  auto& other = GameObject::create("Other").transform();
  c.setLocalPosition({0, 0, 1});
  EXPECT_EQ(c.position(), glm::vec3(0, 0, 1));
  a.setPosition({10, 0, 0});  // two levels up, after c's pose was read
  EXPECT_EQ(c.position(), glm::vec3(10, 0, 1));
  b.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  expectWalked(c, "the middle turned");
  EXPECT_NEAR(c.position().x, 11.0f, 1e-5f);
  // Read only the top, then move it: the middle was never read again.
  EXPECT_EQ(a.position(), glm::vec3(10, 0, 0));
  a.setPosition({0, 5, 0});
  expectWalked(c, "the top moved again");
  other.setPosition({-3, 0, 0});
  c.setParent(&other, false);
  EXPECT_EQ(c.position(), glm::vec3(-3, 0, 1));
  a.setPosition({100, 0, 0});  // the old line no longer carries it
  EXPECT_EQ(c.position(), glm::vec3(-3, 0, 1));
  b.setParent(&c, true);  // the old middle now hangs below c
  expectWalked(b, "hung below its former child");
  other.setLocalScale({2, 2, 2});
  expectWalked(b, "the new top grew");
}

// Random moves, turns, scalings and reparentings over a small forest; after
// each, one answer of a few transforms (so some caches stay unread across
// several changes) and now and then all of them are checked against the
// walked pose.
TEST(TransformCacheTest, RandomChangesAnswerAsTheWalkedPoseBitForBit) {
  Runtime rt;
  std::mt19937 rng(20261224);
  std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  std::uniform_real_distribution<float> size(0.5f, 2.0f);
  std::vector<Transform*> all;
  for (int i = 0; i < 14; ++i) {
    Transform* parent = i == 0 || rng() % 4 == 0 ? nullptr : all[rng() % all.size()];
    all.push_back(&GameObject::create("T" + std::to_string(i), parent).transform());
  }
  auto pick = [&]() -> Transform& { return *all[rng() % all.size()]; };
  auto vec = [&] { return glm::vec3(coord(rng), coord(rng), coord(rng)); };
  auto rot = [&] { return engine::quatFromEuler({angle(rng), angle(rng), angle(rng)}); };
  const std::array<const char*, 9> ops = {"setLocalPosition", "setLocalRotation", "setLocalScale",
                                          "setPosition",      "setRotation",      "setParent (keep)",
                                          "setParent (reset)", "to the root",     "rotateAround"};
  for (int step = 0; step < 3000; ++step) {
    Transform& t = pick();
    const std::size_t op = rng() % ops.size();
    switch (op) {
      case 0: t.setLocalPosition(vec()); break;
      case 1: t.setLocalRotation(rot()); break;
      case 2: t.setLocalScale({size(rng), size(rng), size(rng)}); break;
      case 3: t.setPosition(vec()); break;
      case 4: t.setRotation(rot()); break;
      case 5: t.setParent(&pick(), true); break;  // refused when it would make a loop
      case 6: t.setParent(&pick(), false); break;
      case 7: t.setParent(nullptr, rng() % 2 == 0); break;
      default: t.rotateAround(vec(), vec(), angle(rng)); break;
    }
    const std::string when = std::string(ops[op]) + " on " + t.name() + " at step " + std::to_string(step);
    for (int i = 0; i < 3; ++i) expectWalked(pick(), when, 1u << (rng() % 7));
    if (step % 97 == 0) {
      for (const Transform* each : all) expectWalked(*each, when);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
