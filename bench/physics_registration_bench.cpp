// What adding and removing bodies costs as the world grows: building a
// world of N crates, and taking one crate out and putting it back in a world
// of N resting crates. Each is timed with a steady clock around the calls
// alone; the steps between them are not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

engine::RuntimeOptions options() {
  engine::RuntimeOptions o;
  o.frameStep = 0.02;
  return o;
}

// A ground wide enough for 10,000 crates 1.5 m apart.
void ground() {
  engine::GameObject& o = engine::GameObject::create("Ground");
  o.transform().setPosition({0, -0.5f, 0});
  o.addComponent<engine::BoxCollider>().setSize({400, 1, 400});
}

engine::Rigidbody& crate(int i) {
  engine::GameObject& o = engine::GameObject::create("Crate");
  o.transform().setPosition({-150.0f + 1.5f * static_cast<float>(i % 200), 0.5f,
                             -150.0f + 1.5f * static_cast<float>(i / 200)});
  o.addComponent<engine::BoxCollider>();
  auto& rb = o.addComponent<engine::Rigidbody>();
  rb.setMass(20.0f);
  return rb;
}

struct BuildTimes {
  double create = 0.0;  // objects, colliders and bodies made and registered
  double step = 0.0;    // the first step with them all (every crate meets the ground)
};

// Creates n crates on a ground and takes the first step with them.
BuildTimes build(int n) {
  engine::Runtime rt(options());
  ground();
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) crate(i);
  const auto t1 = Clock::now();
  engine::PhysicsWorld::of(rt).fixedStep(0.02);
  const auto t2 = Clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count()};
}

// 400 and 4,000 crates built one after the other in every iteration; ratio
// is 4,000 over 400 (10 is linear), for the building and the first step.
void BM_PhysicsBuild400vs4000(benchmark::State& state) {
  BuildTimes small;
  BuildTimes large;
  for (auto _ : state) {
    const BuildTimes s = build(400);
    const BuildTimes l = build(4000);
    small.create += s.create;
    small.step += s.step;
    large.create += l.create;
    large.step += l.step;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_400"] = (small.create + small.step) / n * 1e3;
  state.counters["ms_4000"] = (large.create + large.step) / n * 1e3;
  state.counters["create_ms_400"] = small.create / n * 1e3;
  state.counters["create_ms_4000"] = large.create / n * 1e3;
  state.counters["step_ms_400"] = small.step / n * 1e3;
  state.counters["step_ms_4000"] = large.step / n * 1e3;
  state.counters["ratio"] = (large.create + large.step) / (small.create + small.step);
  state.counters["ratio_create"] = large.create / small.create;
  state.counters["ratio_step"] = large.step / small.step;
}
BENCHMARK(BM_PhysicsBuild400vs4000)->Unit(benchmark::kMillisecond);

// n crates settle and sleep; then each iteration takes one crate out of the
// world (its object deactivated) and puts it back, and steps the world once
// untimed, so the crates put back fall asleep again as the game's would.
// The second argument is how many crates take turns: the same 100 whatever
// n (the registration's own cost), or all n (each one cold in the caches by
// the time its turn comes round).
void BM_PhysicsChurn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto turns = static_cast<std::size_t>(state.range(1));
  engine::Runtime rt(options());
  ground();
  std::vector<engine::Rigidbody*> crates;
  for (int i = 0; i < n; ++i) crates.push_back(&crate(i));
  engine::PhysicsWorld& world = engine::PhysicsWorld::of(rt);
  for (int i = 0; i < 300; ++i) world.fixedStep(0.02);
  Clock::duration spent{};
  std::size_t next = 0;
  for (auto _ : state) {
    engine::GameObject& o = crates[next]->gameObject();
    next = (next + 1) % turns;
    const auto t0 = Clock::now();
    o.setActive(false);
    o.setActive(true);
    const auto t1 = Clock::now();
    spent += t1 - t0;
    world.fixedStep(0.02);
  }
  state.counters["us_per_body"] =
      std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(state.iterations());
  int asleep = 0;
  for (const engine::Rigidbody* c : crates) asleep += c->isSleeping() ? 1 : 0;
  state.counters["asleep"] = asleep;
}
BENCHMARK(BM_PhysicsChurn)
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({1000, 1000})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
