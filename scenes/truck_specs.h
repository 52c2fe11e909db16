#pragma once

#include <glm/glm.hpp>

#include "platform/vehicle/truck_builder.h"
#include "scenes/content/content.h"

namespace scenes {

// How the level's trucks and trailers are built from the content, shared by
// the level scene and the driving bench.

// The truck a level's data describes, without its paint.
vehicle::TruckSpec truckSpec(const LevelTruckContent& data);
// A level's trailer of this length and mass, without its paint.
vehicle::TrailerSpec trailerSpec(float length, float mass);

// Where a level's trailer stands when coupled to a truck at `pose`.
glm::vec3 coupledTrailerPosition(const PoseContent& pose, float trailerLength);
// The trailer's kingpin, local to the trailer, for a trailer of this length.
glm::vec3 trailerKingpin(float trailerLength);

}  // namespace scenes
