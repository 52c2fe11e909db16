// A truck towing a trailer over rough land: the world's step with vehicles
// stepped as the game steps them, against Bullet's whole raycast vehicle
// step, which leaves every number the same. The two alternate step by step
// in one world, so both meet the same world and the same machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/runtime.h"
// The rig the vehicle tests drive.
#include "../tests/engine/physics/physics_fixture.h"

namespace {

constexpr float kStep = 0.02f;

// 400 m of gentle hills on a 2 m grid, over a floor box, as the levels lay them.
std::shared_ptr<engine::HeightField> hills() {
  auto f = std::make_shared<engine::HeightField>();
  f->columns = 201;
  f->rows = 201;
  f->cell = 2.0f;
  f->origin = {-200.0f, -200.0f};
  for (int j = 0; j < f->rows; ++j) {
    for (int i = 0; i < f->columns; ++i) {
      f->heights.push_back(0.4f * std::sin(0.21f * static_cast<float>(i)) * std::cos(0.17f * static_cast<float>(j)));
    }
  }
  return f;
}

void BM_VehicleStepOursVsBullets(benchmark::State& state) {
  engine::RuntimeOptions options;
  options.frameStep = kStep;
  engine::Runtime rt(options);
  engine::GameObject& floor = engine::GameObject::create("Floor");
  floor.transform().setPosition({0.0f, -1.0f, 0.0f});
  floor.addComponent<engine::BoxCollider>().setSize({1600.0f, 1.0f, 1600.0f});
  engine::GameObject& land = engine::GameObject::create("Land");
  land.addComponent<engine::HeightFieldCollider>().setField(hills());
  tumblo::test::Vehicle truck = tumblo::test::truck({0.0f, 1.2f, 0.0f});
  tumblo::test::Vehicle trailer =
      tumblo::test::vehicle("Trailer", {0.0f, 1.2f, -7.5f}, {2.5f, 1.5f, 6.0f}, 4000.0f, {-1.5f, -2.5f}, 80000.0f);
  auto& hitch = trailer.root->addComponent<engine::HingeJoint>();
  hitch.connectedBody = truck.rb;
  hitch.anchor = {0.0f, 0.5f, 3.25f};
  hitch.setAxis({0.0f, 1.0f, 0.0f});
  truck.wheels[0]->steerAngle = truck.wheels[1]->steerAngle = 8.0f;  // a wide circle, on the land throughout
  engine::PhysicsWorld& world = engine::PhysicsWorld::of(rt);
  auto step = [&] {
    const float motor = glm::length(truck.rb->velocity()) < 8.0f ? 4000.0f : 0.0f;
    for (std::size_t i = 0; i < 6; ++i) truck.wheels[i]->motorTorque = motor;
    world.fixedStep(kStep);
  };
  for (int i = 0; i < 100; ++i) step();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, bullets{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step();
    const auto t1 = Clock::now();
    engine::physics_detail::setVehicleStepsThroughBullet(true);
    const auto t2 = Clock::now();
    step();
    const auto t3 = Clock::now();
    engine::physics_detail::setVehicleStepsThroughBullet(false);
    ours += t1 - t0;
    bullets += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  const double oursUs = std::chrono::duration<double, std::micro>(ours).count() / n;
  const double bulletsUs = std::chrono::duration<double, std::micro>(bullets).count() / n;
  state.counters["ours_us"] = oursUs;
  state.counters["bullets_us"] = bulletsUs;
  state.counters["ratio"] = oursUs / bulletsUs;
  benchmark::DoNotOptimize(truck.rb->position());
}
BENCHMARK(BM_VehicleStepOursVsBullets)->Unit(benchmark::kMicrosecond);

}  // namespace
