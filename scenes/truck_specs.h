#pragma once

#include <glm/glm.hpp>

#include "platform/vehicle/truck_builder.h"
#include "scenes/content/content.h"

namespace scenes {

// How the level's trucks and trailers are built from the content, shared by
// the level scene and the driving bench.

// Springs as the vehicle package takes them.
inline vehicle::SuspensionSpec suspensionSpec(const SuspensionContent& s) {
  vehicle::SuspensionSpec spec;
  spec.spring = s.spring;
  spec.damper = s.damper;
  spec.travel = s.travel;
  spec.antiRoll = s.antiRoll;
  return spec;
}

inline vehicle::Resistance resistanceSpec(const ResistanceContent& r) { return {r.rollingCoefficient, r.dragArea}; }

// The truck a level's data describes, without its paint.
vehicle::TruckSpec truckSpec(const LevelTruckContent& data);
// A trailer of this kind, length and mass, without its paint.
vehicle::TrailerSpec trailerSpec(const TrailerKindContent& kind, float length, float mass);

// Where a level's trailer stands when coupled to a truck at `pose`.
glm::vec3 coupledTrailerPosition(const PoseContent& pose, float trailerLength);
// The trailer's kingpin, local to the trailer, for a trailer of this length.
glm::vec3 trailerKingpin(float trailerLength);

}  // namespace scenes
