#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

// The shape of a truck: a box hull on axles of two wheels each.
struct TruckSpec {
  glm::vec3 hullSize{2.5f, 1.2f, 8.0f};
  float mass = 8000.0f;
  // Lengthwise axle positions from the origin, front first; the first axle steers.
  std::vector<float> axles{2.8f, -1.5f, -2.8f};
  float halfTrack = 1.1f;
  float wheelRadius = 0.5f;
  float spring = 120000.0f;
  float topSpeed = 80.0f;
  std::shared_ptr<engine::Material> paint;
  std::shared_ptr<engine::Material> tyre;
};

// Gives `root` a hull, a rigid body, wheels with visual tyres and a
// controller (engine off), all in root's scene. Root's pose is the truck's,
// its origin at axle height.
VehicleController& buildTruck(engine::GameObject& root, const TruckSpec& spec);

}  // namespace vehicle
