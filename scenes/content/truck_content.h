#pragma once

#include <vector>

namespace scenes {

class JsonReader;

// How a truck drives: its engine, gearbox, springs and brakes, as the
// designers write them in each "gameplay.trucks" entry.
struct EngineContent {
  float idleRpm = 600.0f;
  float peakTorqueFromRpm = 1000.0f;  // the torque plateau
  float peakTorqueToRpm = 1400.0f;
  float governedRpm = 2000.0f;
  float peakTorque = 2000.0f;   // newton-metres
  float engineBrake = 300.0f;   // newton-metres of drag at the governor
  bool operator==(const EngineContent&) const = default;
};

struct GearboxContent {
  std::vector<float> ratios;    // first (a crawler gear) to top, falling
  float reverse = 11.0f;
  float finalDrive = 4.4f;
  float shiftUpRpm = 1750.0f;
  float shiftDownRpm = 1050.0f;
  bool operator==(const GearboxContent&) const = default;
};

struct SuspensionContent {
  float spring = 140000.0f;    // newtons per metre, per wheel
  float damper = 14000.0f;     // newton-seconds per metre, per wheel
  float travel = 0.3f;         // metres
  float antiRoll = 90000.0f;   // newtons per metre across an axle
  bool operator==(const SuspensionContent&) const = default;
};

// What slows a vehicle rolling free: its tyres, and the air it pushes.
struct ResistanceContent {
  float rollingCoefficient = 0.008f;  // per newton of weight
  float dragArea = 6.0f;              // drag coefficient times frontal area, m²
  bool operator==(const ResistanceContent&) const = default;
};

struct DriveContent {
  float wheelbase = 4.6f;      // metres, front axle to the rear tandem's middle
  float brakeTorque = 24000.0f;  // newton-metres over all wheels
  EngineContent engine;
  GearboxContent gearbox;
  SuspensionContent suspension;
  ResistanceContent resistance;
  bool operator==(const DriveContent&) const = default;
};

// The brakes' torque over all of a vehicle's wheels, newton-metres.
float readBrakeTorque(const JsonReader& vehicle);

// Reads the members "rollingCoefficient" and "dragArea" of a vehicle.
ResistanceContent readResistance(const JsonReader& vehicle);

// Reads a set of springs (a truck's or a trailer's), each member range-checked.
SuspensionContent readSuspension(const JsonReader& suspension);

// Reads the drive members of one truck entry; `topSpeed` (km/h) is what the
// top gear must reach at the governor. One error line per problem.
DriveContent readDrive(const JsonReader& truck, float topSpeed);

// The members readDrive() reads.
const std::vector<const char*>& driveKeys();

}  // namespace scenes
