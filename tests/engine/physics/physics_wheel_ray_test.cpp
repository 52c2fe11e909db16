// Wheel rays answer boxes and height fields themselves; what they return must
// be what Bullet's own ray test returns for the same world: the same object,
// point, distance and normal, or a miss for both.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/closest_hit_internal.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_sim_internal.h"
#include "physics_fixture.h"

namespace t = tumblo::test;
using engine::physics_detail::WheelRayHit;

namespace {

// Rough land: cliffs of up to 6 m between neighbouring points, so rays meet
// steep triangles from both sides.
std::shared_ptr<engine::HeightField> roughField() {
  auto f = std::make_shared<engine::HeightField>();
  f->columns = 13;
  f->rows = 9;
  f->cell = 2.5f;
  f->origin = {-14.0f, -9.0f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(-2.0f, 4.0f);
  for (int k = 0; k < f->columns * f->rows; ++k) f->heights.push_back(height(random));
  return f;
}

std::string text(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Casts one ray both ways; collects a line for each disagreement `judge` finds.
class Rays {
 public:
  explicit Rays(engine::physics_detail::WorldImpl& world) : world_(world) {}

  template <typename Judge>
  void check(const glm::vec3& from, const glm::vec3& to, Judge judge) {
    WheelRayHit ours, bullet;
    engine::physics_detail::setWheelRaysThroughBullet(false);
    const bool a = world_.castWheelRay(from, to, nullptr, ours);
    engine::physics_detail::setWheelRaysThroughBullet(true);
    const bool b = world_.castWheelRay(from, to, nullptr, bullet);
    engine::physics_detail::setWheelRaysThroughBullet(false);
    ++rays;
    std::string why;
    if (a != b) {
      why = a ? "only the shortcut hits" : "only Bullet hits";
    } else if (a && ours.collider != bullet.collider) {
      why = "different objects";
    } else if (a) {
      ++hits;
      why = judge(ours, bullet, glm::distance(from, to));
    }
    if (!why.empty() && failures.size() < 10) failures.push_back("ray " + text(from) + " to " + text(to) + ": " + why);
  }

  int rays = 0, hits = 0;
  std::vector<std::string> failures;

 private:
  engine::physics_detail::WorldImpl& world_;
};

struct Placement {
  const char* name;
  glm::vec3 at;
  glm::vec3 euler;  // degrees
  glm::vec3 scale;
};

class WheelRayFieldTest : public ::testing::TestWithParam<Placement> {
 protected:
  engine::Runtime rt{t::oneStepPerFrame()};
};

TEST_P(WheelRayFieldTest, HeightFieldHitsAreBulletsToTheLastMillimetre) {
  const Placement& place = GetParam();
  const auto field = roughField();
  engine::GameObject& land = engine::GameObject::create("Land");
  land.transform().setPosition(place.at);
  land.transform().setRotation(engine::quatFromEuler(place.euler));
  land.transform().setLocalScale(place.scale);
  auto& ground = land.addComponent<engine::HeightFieldCollider>();
  ground.setField(field);
  // A crate on a body (a shape both leave to Bullet) and a trigger no wheel meets.
  t::body(t::box("Crate", {-6.0f, 6.0f, 3.0f}, {2.0f, 2.0f, 2.0f}), 10.0f, false);
  t::box("Gate", {0.0f, 2.0f, 6.0f}, {6.0f, 4.0f, 1.0f}, true);
  rt.step();
  Rays rays(engine::PhysicsWorld::of(rt).impl());
  int onField = 0, onCrate = 0;
  auto judge = [&](const WheelRayHit& ours, const WheelRayHit& bullet, float length) -> std::string {
    ++(ours.collider == &ground ? onField : onCrate);
    std::string off;
    if (std::abs(ours.fraction - bullet.fraction) * length > 1e-3f) {
      off += "distance " + std::to_string(ours.fraction * length) + " against " +
             std::to_string(bullet.fraction * length) + "; ";
    }
    if (glm::dot(ours.normal, bullet.normal) < 0.9999f) off += "normal " + text(ours.normal) + " against " + text(bullet.normal);
    return off;
  };

  std::mt19937 random(2024);
  std::uniform_real_distribution<float> across(-30.0f, 30.0f), up(-6.0f, 12.0f), tilt(-0.4f, 0.4f), reach(0.3f, 3.0f);
  for (int k = 0; k < 3000; ++k) {
    // Wheel-like: short, nearly straight down, over the land, its edges and beyond.
    const glm::vec3 from(across(random), up(random), across(random));
    rays.check(from, from + glm::vec3(tilt(random), -1.0f, tilt(random)) * reach(random), judge);
    // Any direction, any length, from anywhere.
    rays.check(glm::vec3(across(random), up(random), across(random)),
               glm::vec3(across(random), up(random), across(random)), judge);
  }
  // Straight down along the grid's lines, its outer edges and just beyond them.
  const engine::HeightField& f = *field;
  for (int i = -1; i <= f.columns; ++i) {
    for (int j = -1; j <= f.rows; ++j) {
      const glm::vec2 p = f.origin + glm::vec2(i, j) * f.cell;
      const glm::vec3 top = land.transform().transformPoint({p.x, 10.0f, p.y});
      rays.check(top, top - glm::vec3(0.0f, 20.0f, 0.0f), judge);
    }
  }
  for (const std::string& why : rays.failures) ADD_FAILURE() << place.name << ": " << why;
  // The comparison means something only if both kinds of object were met often.
  EXPECT_GT(onField, 800) << place.name;
  EXPECT_GT(onCrate, 20) << place.name;
}

INSTANTIATE_TEST_SUITE_P(Placements, WheelRayFieldTest,
                         ::testing::Values(Placement{"AtTheOrigin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           Placement{"MovedAndTurned", {3.0f, 1.5f, -2.0f}, {0, 33, 0}, {1, 1, 1}},
                                           Placement{"TiltedAndStretched", {-1.0f, 0.5f, 1.0f}, {8, -50, 5},
                                                     {1.6f, 0.7f, 1.2f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// How far a point lies outside a box collider (negative inside).
float outside(const engine::BoxCollider& box, const glm::vec3& world) {
  const glm::vec3 q = glm::abs(box.transform().inverseTransformPoint(world)) - box.size() * 0.5f;
  return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

struct Floor {
  const char* name;
  float size;
  bool againstBullet;
};

class WheelRayBoxTest : public ::testing::TestWithParam<Floor> {};

TEST_P(WheelRayBoxTest, BoxHitsAreExactAndWhereBulletRoughlyFindsThem) {
  const Floor& floor = GetParam();
  engine::Runtime rt{t::oneStepPerFrame()};
  std::vector<engine::BoxCollider*> boxes;
  auto add = [&](engine::GameObject& o) { boxes.push_back(o.getComponent<engine::BoxCollider>()); };
  add(t::box("Floor", {0.0f, -3.0f, 0.0f}, {floor.size, 1.0f, floor.size}));
  engine::GameObject& block = t::box("Block", {4.0f, 1.0f, -2.0f}, {3.0f, 2.0f, 5.0f});
  block.transform().setRotation(engine::quatFromEuler({20.0f, 37.0f, -10.0f}));
  add(block);
  add(t::box("Post", {-8.0f, 2.0f, 5.0f}, {0.4f, 6.0f, 0.4f}));
  rt.step();
  auto& world = engine::PhysicsWorld::of(rt).impl();

  // Exact: the hit lies on a face of the box it names, the normal is that
  // face's, and no box stands between the ray's start and the hit (but the
  // one it starts in, which a ray does not meet).
  std::vector<std::string> failures;
  int hits = 0;
  auto exact = [&](const glm::vec3& from, const glm::vec3& to) {
    WheelRayHit hit;
    if (!world.castWheelRay(from, to, nullptr, hit)) return;
    ++hits;
    const auto* box = static_cast<const engine::BoxCollider*>(hit.collider);
    std::string off;
    if (std::abs(outside(*box, hit.point)) > 1e-4f) off += "the hit is " + std::to_string(outside(*box, hit.point)) + " off " + box->gameObject().name() + " at " + text(hit.point) + " n " + text(hit.normal) + "; ";
    if (outside(*box, hit.point + hit.normal * 0.01f) < 0.0099f) off += "the normal is not the face's; ";
    const float length = glm::distance(from, to);
    for (const auto* b : boxes) {
      if (outside(*b, from) < 0.0f) continue;
      for (float d = 0.0f; d < length * hit.fraction - 0.005f; d += 0.02f) {
        if (outside(*b, from + (to - from) * (d / length)) < -1e-4f) {
          off += b->gameObject().name() + " stands before the hit; ";
          break;
        }
      }
    }
    if (!off.empty() && failures.size() < 10) failures.push_back("ray " + text(from) + " to " + text(to) + ": " + off);
  };
  // Bullet casts a ray at a box iteratively and stops once near enough: up
  // to 3.5 cm before the face for a wheel's ray onto a 200 m floor. On a
  // 1.6 km floor it stops up to 10 cm early and misses rays that start
  // within about 20 cm: that floor is held to the exact answer only.
  constexpr float kBulletTolerance = 0.04f;
  auto judge = [&](const WheelRayHit& ours, const WheelRayHit& bullet, float) -> std::string {
    const float ahead = glm::dot(bullet.point - ours.point, ours.normal);
    std::string off;
    if (ahead < -1e-4f || ahead > kBulletTolerance) off += "Bullet stops " + std::to_string(ahead) + " m before the face; ";
    if (glm::dot(ours.normal, bullet.normal) < 0.999f) off += "normal " + text(ours.normal) + " against " + text(bullet.normal);
    return off;
  };
  // A ray that starts or ends a few centimetres from a face may touch it
  // for Bullet and not for the shortcut.
  auto clear = [&](const glm::vec3& p) {
    for (const auto* b : boxes) {
      if (std::abs(outside(*b, p)) < 0.1f) return false;
    }
    return true;
  };
  Rays rays(world);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> across(-30.0f, 30.0f), up(-6.0f, 8.0f), tilt(-0.4f, 0.4f), reach(0.3f, 3.0f);
  int skipped = 0;
  for (int k = 0; k < 4000; ++k) {
    // Any direction and length, from anywhere, inside a box too. Bullet's
    // convex cast drifts along grazing rays (normals off by tens of
    // degrees), so these are held to the exact answer only.
    exact(glm::vec3(across(random), up(random), across(random)), glm::vec3(across(random), up(random), across(random)));
    // Wheel-like: short and nearly straight down; compared with Bullet too.
    const glm::vec3 from(across(random), up(random), across(random));
    const glm::vec3 down = from + glm::vec3(tilt(random), -1.0f, tilt(random)) * reach(random);
    exact(from, down);
    if (!floor.againstBullet) continue;
    if (clear(from) && clear(down)) {
      rays.check(from, down, judge);
    } else {
      ++skipped;
    }
  }
  for (const std::string& why : failures) ADD_FAILURE() << why;
  for (const std::string& why : rays.failures) ADD_FAILURE() << why;
  if (floor.againstBullet) {
    EXPECT_LT(skipped, 400);
    EXPECT_GT(rays.hits, 300);
  }
  EXPECT_GT(hits, 1500);
}

INSTANTIATE_TEST_SUITE_P(Floors, WheelRayBoxTest,
                         ::testing::Values(Floor{"Small", 200.0f, true}, Floor{"LevelSized", 1600.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A guard rail's row of thin boxes, crates that fall and settle, triggers
// no wheel meets, land with hills; stepped once. Returns the crates.
std::vector<engine::GameObject*> railsCratesGatesAndLand(std::mt19937& random) {
  t::ground();
  for (int k = 0; k < 60; ++k) t::box("Rail", {-40.0f + 1.3f * k, 0.4f, 3.0f}, {1.2f, 0.8f, 0.05f});
  std::uniform_real_distribution<float> across(-40.0f, 40.0f), unit(0.0f, 1.0f), size(0.3f, 3.0f);
  std::vector<engine::GameObject*> crates;
  for (int k = 0; k < 40; ++k) {
    engine::GameObject& c = t::box("Crate", {across(random), 0.5f + 4.0f * unit(random), across(random)},
                                   {size(random), size(random), size(random)});
    t::body(c, 20.0f);
    crates.push_back(&c);
  }
  for (int k = 0; k < 6; ++k) t::box("Gate", {across(random), 1.0f, across(random)}, {6.0f, 2.0f, 1.0f}, true);
  engine::GameObject& land = engine::GameObject::create("Land");
  land.transform().setPosition({20.0f, 0.0f, -20.0f});
  land.addComponent<engine::HeightFieldCollider>().setField(roughField());
  engine::Runtime::current().step();
  return crates;
}

// A vehicle's wheels cast one after another share what the first gathered
// from the broadphase. Whatever moves, appears or goes between two rays, each
// must meet what a ray cast alone meets: the same collider, at the same
// distance, with the same normal, to the last bit.
TEST(WheelRaysTogether, MeetWhatARayCastAloneMeetsWhileTheWorldChanges) {
  engine::Runtime rt{t::oneStepPerFrame()};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> across(-40.0f, 40.0f), near(-4.0f, 4.0f), tilt(-0.3f, 0.3f),
      length(1.6f, 2.5f), unit(0.0f, 1.0f), size(0.3f, 3.0f);
  std::vector<engine::GameObject*> crates = railsCratesGatesAndLand(random);
  auto& world = engine::PhysicsWorld::of(rt).impl();

  std::vector<std::string> failures;
  int rays = 0, hits = 0;
  auto check = [&](const glm::vec3& from, const glm::vec3& to) {
    WheelRayHit together, alone;
    const bool a = world.castWheelRay(from, to, nullptr, together, true);
    const bool b = world.castWheelRay(from, to, nullptr, alone, false);
    ++rays;
    hits += b ? 1 : 0;
    const bool same = a == b && (!a || (together.collider == alone.collider && together.fraction == alone.fraction &&
                                        together.normal == alone.normal && together.point == alone.point));
    if (!same && failures.size() < 10) failures.push_back("ray " + text(from) + " to " + text(to));
  };
  for (int round = 0; round < 300; ++round) {
    // Wheels a few metres apart, now and then one farther off.
    const glm::vec3 centre(across(random), 0.3f + 1.2f * unit(random), across(random));
    for (int w = 0; w < 10; ++w) {
      const float spread = unit(random) < 0.1f ? 4.0f : 1.0f;
      const glm::vec3 from = centre + glm::vec3(near(random), 0.0f, near(random)) * spread;
      const glm::vec3 to = from + glm::vec3(tilt(random), -1.0f, tilt(random)) * length(random);
      // Between two wheels: a box appears under the next one, or a crate
      // from elsewhere lands under it, or one goes, and the world steps.
      if (w == 4 && round % 3 == 0) t::box("Dropped", (from + to) * 0.5f, {0.5f, 0.3f, 0.5f});
      if (w == 6 && round % 4 == 0 && !crates.empty()) {
        engine::GameObject* c = crates[static_cast<std::size_t>(random()) % crates.size()];
        c->transform().setPosition((from + to) * 0.5f);
        rt.step();
      }
      if (w == 8 && round % 11 == 0 && !crates.empty()) {
        engine::GameObject* c = crates[static_cast<std::size_t>(random()) % crates.size()];
        engine::destroy(*c);
        std::erase(crates, c);
        rt.step();
      }
      check(from, to);
    }
    check(centre, centre + glm::vec3(2.0f, -0.5f, 0.0f));
    check(centre, glm::vec3(across(random), 0.0f, across(random)));
    // Then the world moves on: crates fall and settle.
    if (round % 2 == 0) rt.step();
  }
  for (const std::string& why : failures) ADD_FAILURE() << why;
  // The comparison means something only if most rays met something.
  EXPECT_GT(hits, rays * 3 / 4);
}

// Bullet's broadphase ray callback, recording the objects it is handed in order.
struct Candidates final : btBroadphaseRayCallback {
  Candidates(const btVector3& from, const btVector3& to) { engine::physics_detail::aimRayCallback(*this, from, to); }
  bool process(const btBroadphaseProxy* proxy) override {
    met.push_back(proxy->m_clientObject);
    return true;
  }
  std::vector<const void*> met;
};

// The same, handed each object as the wheel rays' own callback is: described.
struct Described final : btBroadphaseRayCallback {
  Described(const btVector3& from, const btVector3& to) { engine::physics_detail::aimRayCallback(*this, from, to); }
  bool process(const btBroadphaseProxy*) override { return false; }  // never called
  bool process(const engine::physics_detail::RayGround& ground) {
    met.push_back(ground.object);
    shapes += ground.shape == ground.object->getCollisionShape() ? 0 : 1;
    return true;
  }
  std::vector<const void*> met;
  int shapes = 0;
};

// A vehicle's rays gathered for all its wheels at once, told where they lie,
// leaving out its own chassis, must be handed exactly the objects Bullet's
// broadphase hands them, in its order, less the chassis: for boxes the rays
// graze or just miss, for wheels as far apart as a truck's, and whatever
// moves or appears between two rays or two steps.
TEST(WheelRaysTogether, AVehiclesGatheringHandsOnBulletsCandidatesInItsOrder) {
  engine::Runtime rt{t::oneStepPerFrame()};
  std::mt19937 random(9);
  std::uniform_real_distribution<float> across(-40.0f, 40.0f), unit(0.0f, 1.0f), size(0.3f, 3.0f), tilt(-0.3f, 0.3f);
  std::vector<engine::GameObject*> crates = railsCratesGatesAndLand(random);
  auto& world = engine::PhysicsWorld::of(rt).impl();
  engine::physics_detail::BatchedBroadphase& broadphase = *world.batched;
  auto bulletsRay = [&broadphase](const btVector3& from, const btVector3& to, Candidates& out) {
    broadphase.rayTest(from, to, out, btVector3(0, 0, 0), btVector3(0, 0, 0));
  };

  int rays = 0, met = 0, skipped = 0;
  std::vector<std::string> failures;
  auto compare = [&](const Candidates& ours, const Candidates& bullets, const char* which, int round, std::size_t w) {
    if (ours.met != bullets.met && failures.size() < 10) {
      failures.push_back(std::string(which) + " round " + std::to_string(round) + " wheel " + std::to_string(w) +
                         ": " + std::to_string(ours.met.size()) + " candidates against Bullet's " +
                         std::to_string(bullets.met.size()));
    }
  };
  // One vehicle's gathering kept from step to step, as it drives on.
  engine::physics_detail::RayNeighbourhood kept(broadphase);
  glm::vec3 centre(0.0f);
  float length = 0.0f;
  for (int round = 0; round < 300; ++round) {
    // Ten wheels along a vehicle up to 16 m long, rays of 0.8 to 2.3 m; it
    // drives 0.4 m a step, and now and then it is somewhere else.
    if (round % 6 == 0) {
      centre = glm::vec3(across(random), 0.2f + 1.5f * unit(random), across(random));
      length = 2.0f + 14.0f * unit(random);
    } else {
      centre += glm::vec3(0.0f, 0.0f, 0.4f);
    }
    std::vector<std::pair<btVector3, btVector3>> wheels;
    for (int w = 0; w < 10; ++w) {
      const glm::vec3 from = centre + glm::vec3(3.0f * (unit(random) - 0.5f), 0.0f, length * (unit(random) - 0.5f));
      const glm::vec3 to = from + glm::vec3(tilt(random), -1.0f, tilt(random)) * (0.8f + 1.5f * unit(random));
      wheels.emplace_back(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
    }
    // Now and then a ray just beside a rail's box, and one far from the rest.
    if (round % 5 == 0) {
      const float x = -40.0f + 1.3f * static_cast<float>(random() % 60);
      const float side = 3.0f + (random() % 2 ? 1.0f : -1.0f) * (0.025f + 0.02f * unit(random) + 0.04f);
      wheels.emplace_back(btVector3(x, 1.0f, side), btVector3(x + 0.3f * unit(random), 0.2f, side));
    }
    btVector3 lo = wheels[0].first, hi = lo;
    for (const auto& [from, to] : wheels) {
      lo.setMin(from);
      lo.setMin(to);
      hi.setMax(from);
      hi.setMax(to);
    }
    if (round % 7 == 0) wheels.emplace_back(btVector3(across(random), 1.0f, across(random)), btVector3(0, -1, 0));
    // The chassis: whatever Bullet hands the first ray first.
    Candidates first(wheels[0].first, wheels[0].second);
    bulletsRay(wheels[0].first, wheels[0].second, first);
    const auto* chassis = first.met.empty() ? nullptr : static_cast<const btCollisionObject*>(first.met[0]);
    engine::physics_detail::RayNeighbourhood near(broadphase, chassis);
    near.expect(lo, hi);
    kept.expect(lo, hi);
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      const auto& [from, to] = wheels[w];
      if (w == 5 && round % 3 == 0) {
        engine::GameObject* c = crates[static_cast<std::size_t>(random()) % crates.size()];
        const btVector3 mid = (from + to) * 0.5f;
        c->transform().setPosition({mid.x(), mid.y(), mid.z()});
        rt.step();
      }
      if (w == 7 && round % 4 == 0) t::box("Dropped", {from.x(), from.y() - 0.6f, from.z()}, {0.5f, 0.3f, 0.5f});
      Candidates ours(from, to), ourKept(from, to), bullets(from, to);
      Described described(from, to);
      near.rayTest(from, to, ours);
      kept.rayTest(from, to, ourKept);
      kept.rayTest(from, to, described);
      bulletsRay(from, to, bullets);
      ++rays;
      met += bullets.met.size() > 1 ? 1 : 0;
      compare(ourKept, bullets, "kept", round, w);
      if ((described.met != bullets.met || described.shapes != 0) && failures.size() < 10) {
        failures.push_back("described round " + std::to_string(round) + " wheel " + std::to_string(w));
      }
      skipped += static_cast<int>(std::erase(bullets.met, static_cast<const void*>(chassis)));
      compare(ours, bullets, "chassis left out", round, w);
    }
    if (round % 2 == 0) rt.step();
  }
  for (const std::string& why : failures) ADD_FAILURE() << why;
  // The comparison means something only if most rays had several candidates and chassis were left out.
  EXPECT_GT(met, rays / 8);
  EXPECT_GT(skipped, 200);
}

}  // namespace
