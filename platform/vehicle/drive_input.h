#pragma once

namespace vehicle {

// What the driver asks of the vehicle this step.
struct DriveInput {
  float throttle = 0.0f;  // 0..1
  float brake = 0.0f;     // 0..1
  float steer = 0.0f;     // -1 left .. 1 right
  bool handbrake = false;
};

// Anything that drives a vehicle in place of the player's controls (the
// autopilot, a test).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual DriveInput read() = 0;
};

}  // namespace vehicle
