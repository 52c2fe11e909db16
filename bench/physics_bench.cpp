// A level-sized physics world stepped through our components, next to a bare
// Bullet world holding the same bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/runtime.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kPi = 3.14159265f;

struct BoxSpec {
  glm::vec3 position;
  glm::vec3 size;
};

struct CarSpec {
  glm::vec3 position;
  glm::vec3 size;  // hull, centred 0.5 above the origin
  float mass;
  std::vector<float> axles;
  float spring;
};

// 60 static boxes (the ground and a ring of obstacles), 15 triggers on the
// truck's circle, a six-wheeled truck and a four-wheeled trailer on a hinge.
struct Level {
  std::vector<BoxSpec> statics;
  std::vector<BoxSpec> triggers;
  CarSpec truck{{0, 1, 0}, {2.5f, 1.2f, 8}, 8000, {2.8f, -1.5f, -2.8f}, 120000};
  CarSpec trailer{{0, 1, -7.5f}, {2.5f, 1.5f, 6}, 4000, {-1.5f, -2.5f}, 80000};
  glm::vec3 hitchOnTrailer{0, 0.5f, 3.25f};
  glm::vec3 hitchOnTruck{0, 0.5f, -4.25f};
  float steer = 12.0f;

  Level() {
    statics.push_back({{0, -0.5f, 0}, {400, 1, 400}});
    for (int i = 0; i < 59; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 59.0f;
      statics.push_back({{80 * std::cos(a), 1, 80 * std::sin(a)}, {2, 2, 2}});
    }
    for (int i = 0; i < 15; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 15.0f;
      triggers.push_back({{24 - 24 * std::cos(a), 1.5f, 24 * std::sin(a)}, {4, 3, 2}});
    }
  }
};

// Drive to 8 m/s and hold it, so the run stays in one state however long.
float motorFor(float speed) { return speed < 8.0f ? 4000.0f : 0.0f; }

class OurWorld {
 public:
  // crates: 1 m crates resting in a grid beside the truck's circle.
  explicit OurWorld(const Level& level, int crates = 0) : rt_(options()) {
    for (const BoxSpec& b : level.statics) box(b, false);
    for (int i = 0; i < crates; ++i) {
      const glm::vec3 at{100.0f + 1.5f * static_cast<float>(i % 40), 0.5f,
                         100.0f + 1.5f * static_cast<float>(i / 40)};
      engine::GameObject& o = engine::GameObject::create("Crate");
      o.transform().setPosition(at);
      o.addComponent<engine::BoxCollider>();
      crates_.push_back(&o.addComponent<engine::Rigidbody>());
      crates_.back()->setMass(20.0f);
    }
    for (const BoxSpec& b : level.triggers) box(b, true);
    truck_ = car("Truck", level.truck);
    trailer_ = car("Trailer", level.trailer);
    auto& hitch = trailer_->gameObject().addComponent<engine::HingeJoint>();
    hitch.connectedBody = truck_;
    hitch.anchor = level.hitchOnTrailer;
    hitch.setAxis({0, 1, 0});
    for (std::size_t i = 0; i < 2; ++i) wheels_[i]->steerAngle = level.steer;
    world_ = &engine::PhysicsWorld::of(rt_);
  }

  void step() {
    const float motor = motorFor(glm::length(truck_->velocity()));
    for (std::size_t i = 0; i < 6; ++i) wheels_[i]->motorTorque = motor;
    world_->fixedStep(kStep);
  }
  glm::vec3 truckPosition() const { return truck_->position(); }
  // Takes the crates out of the world again (their objects deactivated).
  void dropCrates() {
    for (engine::Rigidbody* c : crates_) c->gameObject().setActive(false);
    crates_.clear();
  }
  int sleeping() const {
    int n = 0;
    for (const engine::Rigidbody* c : crates_) n += c->isSleeping() ? 1 : 0;
    return n;
  }

 private:
  static engine::RuntimeOptions options() {
    engine::RuntimeOptions o;
    o.frameStep = kStep;
    return o;
  }
  static void box(const BoxSpec& b, bool trigger) {
    engine::GameObject& o = engine::GameObject::create(trigger ? "Trigger" : "Static");
    o.transform().setPosition(b.position);
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setSize(b.size);
    c.setIsTrigger(trigger);
  }
  engine::Rigidbody* car(const char* name, const CarSpec& s) {
    engine::GameObject& o = engine::GameObject::create(name);
    o.transform().setPosition(s.position);
    auto& hull = o.addComponent<engine::BoxCollider>();
    hull.setSize(s.size);
    hull.setCenter({0, 0.5f, 0});
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setMass(s.mass);
    rb.setAngularDrag(0.0f);
    for (float z : s.axles) {
      for (float x : {-1.1f, 1.1f}) {
        auto& w = engine::GameObject::create("Wheel", &o.transform());
        w.transform().setLocalPosition({x, 0, z});
        auto& wc = w.addComponent<engine::WheelCollider>();
        wc.suspensionSpring = s.spring;
        wc.suspensionDamper = s.spring / 10.0f;
        wheels_.push_back(&wc);
      }
    }
    return &rb;
  }

  engine::Runtime rt_;
  engine::PhysicsWorld* world_ = nullptr;
  engine::Rigidbody* truck_ = nullptr;
  engine::Rigidbody* trailer_ = nullptr;
  std::vector<engine::WheelCollider*> wheels_;
  std::vector<engine::Rigidbody*> crates_;
};

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The same level written straight against Bullet, the way a game without our
// components would: no drag pass, no pose sync, no contact tracking. Its
// wheels use our ray caster, so only the wrapper differs.
class BareWorld {
 public:
  explicit BareWorld(const Level& level)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    for (const BoxSpec& b : level.statics) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape(b.size));
      info.m_startWorldTransform.setOrigin(bt(b.position));
      auto* body = keep(new btRigidBody(info));
      world_.addRigidBody(body);
    }
    for (const BoxSpec& b : level.triggers) {
      auto* o = keep(new btCollisionObject());
      o->setCollisionShape(shape(b.size));
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->getWorldTransform().setOrigin(bt(b.position));
      world_.addCollisionObject(o);
    }
    truck_ = car(level.truck);
    trailer_ = car(level.trailer);
    auto* hinge = new btHingeConstraint(*trailer_.body, *truck_.body, bt(level.hitchOnTrailer),
                                        bt(level.hitchOnTruck), btVector3(0, 1, 0),
                                        btVector3(0, 1, 0));
    hinge_.reset(hinge);
    world_.addConstraint(hinge, true);
    for (int i = 0; i < 2; ++i) truck_.vehicle->setSteeringValue(level.steer * kPi / 180.0f, i);
  }

  ~BareWorld() {
    world_.removeConstraint(hinge_.get());
    for (Car* c : {&truck_, &trailer_}) world_.removeVehicle(c->vehicle.get());
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
  }

  void step() {
    const float force = motorFor(truck_.body->getLinearVelocity().length()) / 0.5f;
    for (int i = 0; i < 6; ++i) truck_.vehicle->applyEngineForce(force, i);
    world_.stepSimulation(kStep, 0, kStep);
  }

 private:
  struct Car {
    btRigidBody* body = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };

  btCollisionShape* shape(const glm::vec3& size) {
    shapes_.push_back(std::make_unique<btBoxShape>(bt(size * 0.5f)));
    return shapes_.back().get();
  }
  template <class T>
  T* keep(T* o) {
    objects_.emplace_back(o);
    return o;
  }
  Car car(const CarSpec& s) {
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)),
                            shape(s.size));
    btVector3 inertia;
    compound->calculateLocalInertia(s.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, compound.get(), inertia);
    info.m_startWorldTransform.setOrigin(bt(s.position));
    shapes_.push_back(std::move(compound));
    Car c;
    c.body = keep(new btRigidBody(info));
    c.body->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(c.body);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.spring / s.mass;
    tuning.m_suspensionCompression = tuning.m_suspensionDamping = s.spring / 10.0f / s.mass;
    tuning.m_frictionSlip = 1.2f;
    tuning.m_maxSuspensionTravelCm = 30.0f;
    tuning.m_maxSuspensionForce = s.mass * 100.0f;
    // The wheel rays our world casts (skipping the chassis and triggers), so
    // both sides do the same ray work.
    c.raycaster = engine::physics_detail::makeVehicleRaycaster(world_, *c.body);
    c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body, c.raycaster.get());
    c.vehicle->setCoordinateSystem(0, 1, 2);
    for (float z : s.axles) {
      for (float x : {-1.1f, 1.1f}) {
        btWheelInfo& w = c.vehicle->addWheel(btVector3(x, 0, z), btVector3(0, -1, 0),
                                             btVector3(-1, 0, 0), 0.3f, 0.5f, tuning, false);
        w.m_rollInfluence = 0.1f;
      }
    }
    world_.addVehicle(c.vehicle.get());
    return c;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::unique_ptr<btTypedConstraint> hinge_;
  Car truck_;
  Car trailer_;
};

template <class World>
void settle(World& w) {
  for (int i = 0; i < 100; ++i) w.step();
}

void BM_PhysicsStepOurs(benchmark::State& state) {
  const Level level;
  OurWorld ours(level);
  settle(ours);
  for (auto _ : state) ours.step();
  benchmark::DoNotOptimize(ours.truckPosition());
}
BENCHMARK(BM_PhysicsStepOurs)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  const Level level;
  BareWorld bare(level);
  settle(bare);
  for (auto _ : state) bare.step();
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond);

// Steps a and b alternately, so they meet the same machine state, and
// reports each one's time per step and a over b.
template <class A, class B>
void interleave(benchmark::State& state, A& a, B& b, const char* aName, const char* bName) {
  using Clock = std::chrono::steady_clock;
  Clock::duration aTime{};
  Clock::duration bTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    a.step();
    const auto t1 = Clock::now();
    b.step();
    const auto t2 = Clock::now();
    aTime += t1 - t0;
    bTime += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double aUs = std::chrono::duration<double, std::micro>(aTime).count() / n;
  const double bUs = std::chrono::duration<double, std::micro>(bTime).count() / n;
  state.counters[aName] = aUs;
  state.counters[bName] = bUs;
  state.counters["ratio"] = aUs / bUs;
}

// The ratio counter is the wrapper's overhead.
void BM_PhysicsOverhead(benchmark::State& state) {
  const Level level;
  OurWorld ours(level);
  BareWorld bare(level);
  settle(ours);
  settle(bare);
  interleave(state, ours, bare, "ours_us", "bare_us");
}
BENCHMARK(BM_PhysicsOverhead)->Unit(benchmark::kMicrosecond);

// The level with 800 crates resting beside it (asleep after settling) and
// the level alone; ratio is with crates over without.
void BM_PhysicsRestingCrates(benchmark::State& state) {
  const Level level;
  OurWorld plain(level);
  OurWorld crates(level, static_cast<int>(state.range(0)));
  for (int i = 0; i < 4; ++i) {
    settle(plain);
    settle(crates);
  }
  interleave(state, crates, plain, "crates_us", "plain_us");
  state.counters["asleep"] = crates.sleeping();
  // Both trucks drive the same circle: the worlds did the same work.
  state.counters["apart_m"] = glm::length(crates.truckPosition() - plain.truckPosition());
}
BENCHMARK(BM_PhysicsRestingCrates)->Arg(0)->Arg(800)->Unit(benchmark::kMicrosecond);

// The same, against a plain level that held the same crates and had them
// taken out, so both worlds have the same history in memory (a world that
// has held many bodies steps faster than a fresh one). Both trucks take the
// same number of steps. The plain side drops its crates before the other
// runtime exists: deactivating goes through the current runtime.
void BM_PhysicsRestingCratesVsEmptied(benchmark::State& state) {
  const Level level;
  const int n = static_cast<int>(state.range(0));
  OurWorld plain(level, n);
  for (int i = 0; i < 4; ++i) settle(plain);
  plain.dropCrates();
  OurWorld crates(level, n);
  for (int i = 0; i < 4; ++i) settle(crates);
  for (int i = 0; i < 4; ++i) {
    settle(plain);
    settle(crates);
  }
  interleave(state, crates, plain, "crates_us", "plain_us");
  state.counters["asleep"] = crates.sleeping();
  state.counters["apart_m"] = glm::length(crates.truckPosition() - plain.truckPosition());
}
BENCHMARK(BM_PhysicsRestingCratesVsEmptied)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
