// The driving bench: drives each truck of the content on flat ground, alone
// and with a loaded trailer, and prints the figures of bench/README.md's
// driving table. Simulated time on the game's fixed step, so every run
// prints the same numbers.
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "platform/vehicle/drive_input.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_builder.h"
#include "scenes/truck_specs.h"

namespace {

using vehicle::VehicleController;

// The bench's driver: fixed pedals and steering.
struct Pedals : vehicle::InputSource {
  vehicle::DriveInput in;
  vehicle::DriveInput read() override { return in; }
};

constexpr float kStep = 1.0f / 60.0f;
constexpr float kTile = 400.0f;
// The trailer towed in every loaded run: the content's running gear of the
// first level's trailer, at a fixed length and load.
vehicle::TrailerSpec gTrailer;

class Rig {
 public:
  Rig(const vehicle::TruckSpec& spec, bool loaded) {
    // Tiles: wheel rays lose precision against one huge box.
    for (int x = -4; x <= 4; ++x) {
      for (int z = -2; z <= 10; ++z) {
        engine::GameObject& g = engine::GameObject::create("Ground");
        g.transform().setPosition({x * kTile, -0.5f, z * kTile});
        g.addComponent<engine::BoxCollider>().setSize({kTile, 1.0f, kTile});
      }
    }
    engine::GameObject& root = engine::GameObject::create("Truck");
    root.transform().setPosition({0.0f, 0.9f, 0.0f});
    truck = &vehicle::buildTruck(root, spec);
    truck->engineRunning = true;
    truck->setInputSource(&pedals);
    if (loaded) {
      engine::GameObject& t = engine::GameObject::create("Trailer");
      t.setActive(false);
      const vehicle::TrailerSpec& ts = gTrailer;
      scenes::PoseContent pose;
      pose.at = root.transform().position();
      t.transform().setPosition(scenes::coupledTrailerPosition(pose, ts.length));
      trailer = &vehicle::buildTrailer(t, ts);
      t.setActive(true);
    }
    hold(2.0f);
  }

  void hold(float seconds) { rt.stepSeconds(seconds); }
  float kmh() const { return truck->speed(); }
  glm::vec3 at() const { return truck->transform().position(); }

  // Steps until `done` or `limit` seconds; the seconds taken, or empty.
  std::optional<float> until(const std::function<bool()>& done, float limit) {
    for (float t = 0.0f; t < limit; t += kStep) {
      if (done()) return t;
      rt.step();
    }
    return std::nullopt;
  }

  engine::Runtime rt;
  Pedals pedals;
  VehicleController* truck = nullptr;
  vehicle::Trailer* trailer = nullptr;
};

std::string fmt(std::optional<float> v, const char* unit) {
  if (!v) return "never";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %s", *v, unit);
  return buf;
}

// Full throttle from rest: time to 30 km/h and the gear at 10, 20 and 30.
void acceleration(const vehicle::TruckSpec& spec, bool loaded) {
  vehicle::TruckSpec s = spec;
  s.topSpeed = std::max(s.topSpeed, 40.0f);
  Rig r(s, loaded);
  r.pedals.in.throttle = 1.0f;
  int gears[3] = {-9, -9, -9};
  const float marks[3] = {10.0f, 20.0f, 30.0f};
  int next = 0;
  auto t = r.until([&] {
    while (next < 3 && r.kmh() >= marks[next]) gears[next++] = r.truck->currentGear + 1;
    return r.kmh() >= 30.0f;
  }, 120.0f);
  std::printf("  0-30 km/h %s: %s; gear at 10/20/30 km/h: %d/%d/%d\n", loaded ? "loaded" : "unloaded",
              fmt(t, "s").c_str(), gears[0], gears[1], gears[2]);
}

// Brought to `from` km/h, then a full brake pedal to a stop.
void braking(const vehicle::TruckSpec& spec, bool loaded, float from) {
  vehicle::TruckSpec s = spec;
  s.topSpeed = std::max(s.topSpeed, from + 10.0f);
  Rig r(s, loaded);
  r.pedals.in.throttle = 1.0f;
  if (!r.until([&] { return r.kmh() >= from; }, 200.0f)) {
    std::printf("  braking from %.0f km/h %s: never reached\n", from, loaded ? "loaded" : "unloaded");
    return;
  }
  const float v0 = r.kmh();
  r.pedals.in.throttle = 0.0f;
  r.pedals.in.brake = 1.0f;
  const glm::vec3 start = r.at();
  auto t = r.until([&] { return r.kmh() < 0.3f; }, 30.0f);
  const float d = glm::distance(start, r.at());
  const float v = v0 / 3.6f;
  std::printf("  braking from %.0f km/h %s: %.1f m in %s (mean %.1f m/s²)\n", v0, loaded ? "loaded" : "unloaded", d,
              fmt(t, "s").c_str(), v * v / (2.0f * d));
}

// Lifted off the gas at 30 km/h, in gear, until 15 km/h.
void coasting(const vehicle::TruckSpec& spec, bool loaded) {
  vehicle::TruckSpec s = spec;
  s.topSpeed = std::max(s.topSpeed, 40.0f);
  Rig r(s, loaded);
  r.pedals.in.throttle = 1.0f;
  r.until([&] { return r.kmh() >= 30.0f; }, 120.0f);
  r.pedals.in.throttle = 0.0f;
  const glm::vec3 start = r.at();
  auto t = r.until([&] { return r.kmh() <= 15.0f; }, 300.0f);
  std::printf("  coasting 30->15 km/h %s: %s over %.0f m\n", loaded ? "loaded" : "unloaded", fmt(t, "s").c_str(),
              glm::distance(start, r.at()));
}

// Full lock at walking pace: radius swept by the outer front corner of the
// hull and the smallest radius any part of the combination comes to.
void turning(const vehicle::TruckSpec& spec, bool loaded) {
  Rig r(spec, loaded);
  r.pedals.in.steer = 1.0f;
  r.pedals.in.throttle = 0.35f;
  r.truck->topSpeed = 8.0f;
  r.hold(30.0f);  // into a steady circle
  // The centre: the middle of the front axle's path over one more lap.
  std::vector<glm::vec2> path;
  for (int i = 0; i < 60 * 30; ++i) {
    r.rt.step();
    const glm::vec3 p = r.truck->transform().position();
    path.push_back({p.x, p.z});
  }
  glm::vec2 lo = path.front(), hi = path.front();
  for (auto p : path) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec2 centre = (lo + hi) * 0.5f;
  float outer = 0.0f, inner = 1e9f;
  for (int i = 0; i < 60 * 30; ++i) {
    r.rt.step();
    const engine::Transform& t = r.truck->transform();
    const glm::vec3 half = spec.hullSize * 0.5f;
    for (float x : {-half.x, half.x}) {
      for (float z : {-half.z, half.z}) {
        const glm::vec3 w = t.transformPoint({x, 0.0f, z});
        const float d = glm::distance(glm::vec2(w.x, w.z), centre);
        outer = std::max(outer, d);
        inner = std::min(inner, d);
      }
    }
    if (r.trailer) {
      const engine::Transform& tt = r.trailer->transform();
      for (float x : {-1.0f, 1.0f}) {
        for (float z : {-4.5f, 4.5f}) {
          const glm::vec3 w = tt.transformPoint({x, 0.0f, z});
          const float d = glm::distance(glm::vec2(w.x, w.z), centre);
          outer = std::max(outer, d);
          inner = std::min(inner, d);
        }
      }
    }
  }
  std::printf("  turning circle %s: outer radius %.1f m, inner radius %.1f m%s\n",
              loaded ? "with trailer" : "truck alone", outer, inner,
              r.trailer ? (" (articulation " + std::to_string(static_cast<int>(r.trailer->articulation())) + " deg)").c_str() : "");
}

void topSpeed(const vehicle::TruckSpec& spec) {
  Rig r(spec, false);
  r.pedals.in.throttle = 1.0f;
  float best = 0.0f;
  r.until([&] { best = std::max(best, r.kmh()); return false; }, 90.0f);
  std::printf("  top speed: %.1f km/h (limiter %.0f) in gear %d\n", best, spec.topSpeed, r.truck->currentGear + 1);
}

// At speed, full lock: does the truck stay upright, and the trailer swing?
void tightTurn(const vehicle::TruckSpec& spec, bool loaded, float kmh, bool brake) {
  vehicle::TruckSpec s = spec;
  s.topSpeed = kmh + 2.0f;
  Rig r(s, loaded);
  r.pedals.in.throttle = 1.0f;
  r.until([&] { return r.kmh() >= kmh; }, 200.0f);
  r.pedals.in.steer = 1.0f;
  r.pedals.in.throttle = brake ? 0.0f : 1.0f;
  r.pedals.in.brake = brake ? 1.0f : 0.0f;
  float lowestUp = 1.0f, most = 0.0f, roll = 0.0f, lateral = 0.0f;
  glm::vec3 lastV = r.truck->getComponent<engine::Rigidbody>()->velocity();
  r.until([&] {
    const glm::vec3 v = r.truck->getComponent<engine::Rigidbody>()->velocity();
    lateral = std::max(lateral, std::abs(glm::dot((v - lastV) * 60.0f, r.truck->transform().right())));
    lastV = v;
    lowestUp = std::min(lowestUp, r.truck->transform().up().y);
    if (r.trailer) most = std::max(most, std::abs(r.trailer->articulation()));
    roll = std::max(roll, std::abs(r.truck->bodyRoll()));
    return false;
  }, 6.0f);
  std::printf("  full lock at %.0f km/h%s %s: %s (tilt up to %.0f deg, %.1f m/s² sideways), cab lean up to %.1f deg%s\n", kmh, brake ? " braking" : "",
              loaded ? "with trailer" : "alone", lowestUp < 0.5f ? "ROLLED OVER" : "upright", glm::degrees(std::acos(std::clamp(lowestUp, -1.0f, 1.0f))), lateral,
              roll, r.trailer ? (", articulation up to " + std::to_string(static_cast<int>(most)) + " deg").c_str() : "");
}

}  // namespace

int main(int argc, char** argv) {
  auto loaded = scenes::loadContent(argc > 1 ? argv[1] : scenes::defaultContentFile());
  if (!loaded.content) {
    for (const auto& e : loaded.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  const scenes::GameplayContent& gameplay = loaded.content->gameplay;
  gTrailer = scenes::trailerSpec(gameplay.trailerOf(gameplay.levels.front()), 9.0f, 12000.0f);
  for (const scenes::LevelTruckContent& t : gameplay.trucks) {
    const vehicle::TruckSpec spec = scenes::truckSpec(t);
    std::printf("%s (%.0f kg, trailer %.0f kg)\n", t.object.c_str(), spec.mass, gTrailer.mass);
    acceleration(spec, false);
    acceleration(spec, true);
    for (float from : {30.0f, 60.0f}) {
      braking(spec, true, from);
      braking(spec, false, from);
    }
    coasting(spec, true);
    coasting(spec, false);
    turning(spec, false);
    turning(spec, true);
    topSpeed(spec);
    tightTurn(spec, true, 30.0f, false);
    tightTurn(spec, false, 30.0f, false);
    tightTurn(spec, false, 70.0f, false);
    tightTurn(spec, true, 60.0f, true);
  }
  return 0;
}
