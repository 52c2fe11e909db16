#include "platform/vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / 6.28318530718f;
// Share of the peak torque a diesel makes at idle, and at the governor.
constexpr float kIdleTorqueShare = 0.55f;
constexpr float kGovernedTorqueShare = 0.78f;
// Revolutions over which the governor closes the fuel.
constexpr float kGovernorBand = 100.0f;
// Below this throttle the engine drags instead of pulling.
constexpr float kClosedThrottle = 0.05f;
// The upshift point drops this far with a light foot, as an automated box does.
constexpr float kLightFootShiftDrop = 450.0f;

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

float Drivetrain::fullTorque(float rpm) const {
  const EngineSpec& e = engine_;
  float share = 0.0f;
  if (rpm <= e.idleRpm) {
    share = kIdleTorqueShare;
  } else if (rpm < e.peakTorqueFromRpm) {
    share = lerp(kIdleTorqueShare, 1.0f, (rpm - e.idleRpm) / std::max(e.peakTorqueFromRpm - e.idleRpm, 1.0f));
  } else if (rpm <= e.peakTorqueToRpm) {
    share = 1.0f;
  } else {
    share = lerp(1.0f, kGovernedTorqueShare,
                 (rpm - e.peakTorqueToRpm) / std::max(e.governedRpm - e.peakTorqueToRpm, 1.0f));
  }
  return share * e.peakTorque;
}

float Drivetrain::overallRatio(int gear) const {
  if (gear < 0) return gearbox_.reverseRatio * gearbox_.finalDrive;
  if (gearbox_.ratios.empty()) return gearbox_.finalDrive;
  const auto i = static_cast<std::size_t>(std::min(gear, gearCount() - 1));
  return gearbox_.ratios[i] * gearbox_.finalDrive;
}

float Drivetrain::coupledRpm(int gear, float speedMs) const {
  return std::abs(speedMs) / std::max(wheelRadius_, 0.01f) * overallRatio(gear) * kRadPerSecToRpm;
}

float Drivetrain::gearTopSpeed(int gear) const {
  return engine_.governedRpm / kRadPerSecToRpm / overallRatio(gear) * wheelRadius_;
}

Drivetrain::Output Drivetrain::step(int gear, float speedMs, float throttle, bool engaged,
                                    float rpmLimit) const {
  const EngineSpec& e = engine_;
  const float limit = std::max(e.idleRpm, std::min(e.governedRpm, rpmLimit));
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  Output out;
  if (!engaged) {
    // Free-revving: the foot alone sets the revolutions.
    out.rpm = lerp(e.idleRpm, limit, throttle * 0.8f);
    return out;
  }
  const float direction = gear < 0 ? -1.0f : 1.0f;
  // Rolling against the gear, the clutch slips as it does from rest.
  const bool against = speedMs * direction < -0.5f;
  const float coupled = against ? 0.0f : coupledRpm(gear, speedMs);
  // A pulling clutch holds the engine near its torque plateau until the road
  // speed catches up with it.
  const float launch = lerp(e.idleRpm, e.peakTorqueFromRpm, throttle / 0.6f);
  out.clutchSlipping = coupled < launch;
  out.rpm = std::max(coupled, out.clutchSlipping ? launch : e.idleRpm);
  const float governor = std::clamp((limit + kGovernorBand * 0.5f - out.rpm) / kGovernorBand, 0.0f, 1.0f);
  const float crank = fullTorque(out.rpm) * throttle * governor;
  const float ratio = overallRatio(gear);
  out.wheelTorque = direction * crank * ratio * gearbox_.efficiency;
  // Closed throttle with the clutch closed: the engine holds the truck back,
  // more the faster it turns. Below idle the clutch opens and nothing drags.
  if (throttle < kClosedThrottle && coupled >= e.idleRpm) {
    const float closed = 1.0f - throttle / kClosedThrottle;
    out.dragTorque = e.engineBrake * std::min(out.rpm / e.governedRpm, 1.2f) * closed * ratio;
  }
  return out;
}

int Drivetrain::chooseGear(int gear, float speedMs, float throttle) const {
  if (gear < 0 || gearCount() == 0) return gear;
  const GearboxSpec& g = gearbox_;
  const int last = gearCount() - 1;
  gear = std::min(gear, last);
  const float rpm = coupledRpm(gear, speedMs);
  const float up = lerp(g.shiftUpRpm - kLightFootShiftDrop, g.shiftUpRpm, throttle);
  if (rpm > up && gear < last && coupledRpm(gear + 1, speedMs) > g.shiftDownRpm + 100.0f) {
    return gear + 1;
  }
  if (rpm < g.shiftDownRpm && gear > 0) {
    // Straight to the gear that suits the speed, skipping as an automated box does.
    for (int lower = gear - 1; lower > 0; --lower) {
      if (coupledRpm(lower, speedMs) >= g.shiftDownRpm + 50.0f) return lower;
    }
    return 0;
  }
  return gear;
}

}  // namespace vehicle
