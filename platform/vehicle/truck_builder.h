#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "platform/vehicle/drivetrain.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

// Springs of each wheel, and the anti-roll bar across each axle.
struct SuspensionSpec {
  float spring = 140000.0f;   // newtons per metre, per wheel
  float damper = 14000.0f;    // newton-seconds per metre, per wheel
  float travel = 0.3f;        // metres
  float antiRoll = 90000.0f;  // newtons per metre of difference across an axle
  // How much of the tyres' sideways grip tips the body: 1 is the plain
  // physics, lower keeps it flatter in turns.
  float rollInfluence = 1.0f;
};

// The shape and running gear of a truck: a box hull on a steering front axle
// and a tandem of driven rear axles.
struct TruckSpec {
  glm::vec3 hullSize{2.5f, 1.2f, 8.0f};
  float mass = 8000.0f;
  // Front axle to the middle of the rear tandem, and the tandem's spread.
  float wheelbase = 4.6f;
  float tandemSpread = 1.35f;
  float halfTrack = 1.1f;
  float wheelRadius = 0.5f;
  // Height of the centre of mass above the axles: higher tips sooner.
  float centreOfMassHeight = 0.45f;
  SuspensionSpec suspension;
  float topSpeed = 80.0f;
  EngineSpec engine;
  GearboxSpec gearbox;
  Resistance resistance;
  float brakeTorque = 24000.0f;  // newton-metres over all wheels
  std::shared_ptr<engine::Material> paint;
  std::shared_ptr<engine::Material> tyre;
};

// A semi-trailer: a box on a tandem at its back, hung from a kingpin ahead of it.
struct TrailerSpec {
  float length = 9.0f;
  glm::vec3 boxSize{2.0f, 1.4f, 9.0f};  // the length is taken from `length`
  float mass = 12000.0f;                // loaded
  float centreOfMassHeight = 0.4f;
  float tandemSpread = 1.3f;
  float halfTrack = 1.0f;
  float wheelRadius = 0.5f;
  SuspensionSpec suspension{160000.0f, 16000.0f, 0.3f, 90000.0f, 1.0f};
  float brakeTorque = 30000.0f;  // newton-metres over all wheels
  // Rolling resistance, and the drag of the box in the truck's wake.
  Resistance resistance{0.008f, 2.0f};
  // Local to the trailer: where it hangs on the truck.
  glm::vec3 kingpin{0.0f, 0.0f, 5.5f};
  std::shared_ptr<engine::Material> paint;
  std::shared_ptr<engine::Material> tyre;
};

// Gives `root` (placed in its coupled pose, usually inactive) the box, body,
// wheels and the Trailer component that hitches it when it is activated.
Trailer& buildTrailer(engine::GameObject& root, const TrailerSpec& spec);

// Gives `root` a hull, a rigid body, wheels with visual tyres and a
// controller (engine off), all in root's scene. Root's pose is the truck's,
// its origin at axle height; the cab and body hang on "Sprung", which the
// controller leans.
VehicleController& buildTruck(engine::GameObject& root, const TruckSpec& spec);

// Lengthwise positions of the axles, front first, for a hull of this length.
std::vector<float> axlePositions(const TruckSpec& spec);

}  // namespace vehicle
