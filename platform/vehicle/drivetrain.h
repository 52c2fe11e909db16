#pragma once

#include <vector>

namespace vehicle {

// A diesel engine: torque over revolutions, from idle to the governor.
struct EngineSpec {
  float idleRpm = 600.0f;
  // The torque plateau of a turbo diesel.
  float peakTorqueFromRpm = 1000.0f;
  float peakTorqueToRpm = 1400.0f;
  float governedRpm = 2000.0f;
  float peakTorque = 2000.0f;    // newton-metres at the crankshaft
  float engineBrake = 300.0f;    // newton-metres of drag at the governor, throttle closed
};

// The gearbox and axle: ratios from the crawler gear to the top gear, the
// final drive, and the revolutions the automatic shifts at.
struct GearboxSpec {
  std::vector<float> ratios{11.5f, 8.1f, 5.7f, 4.0f, 2.85f, 2.0f, 1.42f, 1.0f};
  float reverseRatio = 11.0f;
  float finalDrive = 4.4f;
  float shiftUpRpm = 1750.0f;
  float shiftDownRpm = 1050.0f;
  float efficiency = 0.9f;
};

// Forces that slow a rolling truck, whatever the driver does.
struct Resistance {
  float rollingCoefficient = 0.008f;  // rolling resistance per newton of weight
  float dragArea = 6.0f;              // drag coefficient times frontal area, m²
};

// The engine and gearbox of one truck, as numbers a step can use. Nothing
// here moves a body: the controller turns the result into wheel torques.
class Drivetrain {
 public:
  Drivetrain() = default;
  Drivetrain(EngineSpec engine, GearboxSpec gearbox, float wheelRadius)
      : engine_(engine), gearbox_(std::move(gearbox)), wheelRadius_(wheelRadius) {}

  const EngineSpec& engine() const { return engine_; }
  const GearboxSpec& gearbox() const { return gearbox_; }
  float wheelRadius() const { return wheelRadius_; }
  int gearCount() const { return static_cast<int>(gearbox_.ratios.size()); }

  // Crankshaft torque at full throttle; it fades to nothing just past the
  // governor, so each gear has a top speed of its own.
  float fullTorque(float rpm) const;
  // Crankshaft revolutions per wheel revolution in a gear (-1 reverse).
  float overallRatio(int gear) const;
  // Engine revolutions with the clutch closed at this road speed.
  float coupledRpm(int gear, float speedMs) const;
  // Road speed of a gear at the governor, m/s.
  float gearTopSpeed(int gear) const;

  // What the engine does this step.
  struct Output {
    float rpm = 0.0f;          // engine revolutions
    float wheelTorque = 0.0f;  // summed over the driven wheels, signed with the gear
    float dragTorque = 0.0f;   // engine braking at the driven wheels, opposing the roll
    bool clutchSlipping = false;
  };
  // throttle 0..1; rpmLimit caps the revolutions (the governor or a lower limiter).
  Output step(int gear, float speedMs, float throttle, bool engaged, float rpmLimit) const;

  // The gear the semi-automatic box wants at this speed and throttle, from
  // `gear` (forward gears only); `gear` itself when no shift is due.
  int chooseGear(int gear, float speedMs, float throttle) const;

 private:
  EngineSpec engine_;
  GearboxSpec gearbox_;
  float wheelRadius_ = 0.5f;
};

}  // namespace vehicle
