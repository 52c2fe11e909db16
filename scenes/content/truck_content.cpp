/*
 * Reads a vehicle's drive members from JSON into plain structs and reports what is wrong through
 * the JsonReader. readDrive() reads the engine before the gearbox, whose shift points are judged
 * against the engine's revolutions, and checks the top speed last, as that needs both. Each of
 * those two sections reports whether it read without errors, so a check across values is skipped
 * when one of them is already in error.
 */
#include "scenes/content/truck_content.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "scenes/content/json_reader.h"

namespace scenes {

namespace {

// Sixty seconds over the 2π radians of a turn: 1 rad/s is about 9.55 rpm.
constexpr double kRadPerSecToRpm = 60.0 / 6.283185307179586;
// The wheels every truck of the game rolls on, metres.
constexpr double kWheelRadius = 0.5;

float num(const JsonReader& r, const char* key, double min, double max) {
  return static_cast<float>(r.number(key, min, max));
}

std::string kmh(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f km/h", v);
  return buf;
}

EngineContent readEngine(const JsonReader& r, bool& clean) {
  const std::size_t before = r.errorCount();
  r.rejectUnknown({"idleRpm", "peakTorqueFromRpm", "peakTorqueToRpm", "governedRpm", "peakTorque",
                   "engineBrake"});
  EngineContent e;
  e.idleRpm = num(r, "idleRpm", 300.0, 1500.0);
  e.peakTorqueFromRpm = num(r, "peakTorqueFromRpm", 400.0, 4000.0);
  e.peakTorqueToRpm = num(r, "peakTorqueToRpm", 400.0, 5000.0);
  e.governedRpm = num(r, "governedRpm", 800.0, 8000.0);
  e.peakTorque = num(r, "peakTorque", 100.0, 5000.0);
  e.engineBrake = num(r, "engineBrake", 0.0, 2000.0);
  // The difference shows only errors added since entry, so a node that is not an object is tested
  // for by itself.
  clean = r.node().is_object() && r.errorCount() == before;
  if (clean && !(e.idleRpm < e.peakTorqueFromRpm && e.peakTorqueFromRpm <= e.peakTorqueToRpm &&
        e.peakTorqueToRpm < e.governedRpm)) {
    r.fail("revolutions must rise: idleRpm < peakTorqueFromRpm <= peakTorqueToRpm < governedRpm");
    clean = false;
  }
  return e;
}

// A null engine means its figures had errors: the gearbox is still read, but its shift points are
// not compared with them.
GearboxContent readGearbox(const JsonReader& r, const EngineContent* engine, bool& clean) {
  const std::size_t before = r.errorCount();
  r.rejectUnknown({"ratios", "reverse", "finalDrive", "shiftUpRpm", "shiftDownRpm"});
  GearboxContent g;
  for (double v : r.numbers("ratios", 0.3, 30.0, 2)) g.ratios.push_back(static_cast<float>(v));
  g.reverse = num(r, "reverse", 0.3, 30.0);
  g.finalDrive = num(r, "finalDrive", 1.0, 15.0);
  g.shiftUpRpm = num(r, "shiftUpRpm", 400.0, 8000.0);
  g.shiftDownRpm = num(r, "shiftDownRpm", 300.0, 8000.0);
  // Ratios must strictly fall. Two equal ones at the start give "gear 2 is not higher than gear
  // 1", as gears are numbered from 1.
  for (std::size_t i = 1; i < g.ratios.size(); ++i) {
    if (!(g.ratios[i] < g.ratios[i - 1])) {
      r.failAt("ratios", "gear " + std::to_string(i + 1) + " is not higher than gear " + std::to_string(i));
    }
  }
  clean = r.node().is_object() && r.errorCount() == before;
  if (clean && engine &&
      !(engine->idleRpm < g.shiftDownRpm && g.shiftDownRpm < g.shiftUpRpm && g.shiftUpRpm <= engine->governedRpm)) {
    clean = false;
    r.fail("shift points must sit between idle and the governor: idleRpm < shiftDownRpm < shiftUpRpm <= governedRpm");
  }
  return g;
}

}  // namespace

float readBrakeTorque(const JsonReader& r) { return num(r, "brakeTorque", 1000.0, 200000.0); }

ResistanceContent readResistance(const JsonReader& r) {
  return {num(r, "rollingCoefficient", 0.0, 0.1), num(r, "dragArea", 0.0, 20.0)};
}

SuspensionContent readSuspension(const JsonReader& r) {
  r.rejectUnknown({"spring", "damper", "travel", "antiRoll"});
  SuspensionContent s;
  s.spring = num(r, "spring", 10000.0, 2000000.0);
  s.damper = num(r, "damper", 0.0, 500000.0);
  s.travel = num(r, "travel", 0.05, 1.0);
  s.antiRoll = num(r, "antiRoll", 0.0, 2000000.0);
  return s;
}

// readDrive() does not reject unknown members of the truck entry itself, so this list must be kept
// in step with what it reads.
const std::vector<const char*>& driveKeys() {
  static const std::vector<const char*> kKeys{"wheelbase", "brakeTorque", "engine",  "gearbox",
                                              "suspension", "rollingCoefficient", "dragArea"};
  return kKeys;
}

DriveContent readDrive(const JsonReader& r, float topSpeed) {
  DriveContent d;
  d.wheelbase = num(r, "wheelbase", 2.5, 7.0);
  d.brakeTorque = readBrakeTorque(r);
  bool engineClean = false;
  bool gearboxClean = false;
  d.engine = readEngine(r.object("engine"), engineClean);
  const JsonReader gearbox = r.object("gearbox");
  d.gearbox = readGearbox(gearbox, engineClean ? &d.engine : nullptr, gearboxClean);
  d.suspension = readSuspension(r.object("suspension"));
  d.resistance = readResistance(r);
  // The top gear must reach the truck's top speed before the governor cuts in.
  if (engineClean && gearboxClean && !d.gearbox.ratios.empty()) {
    // Engine speed in rad/s, divided by both ratios, is the wheel's speed; times the radius it is
    // m/s, and times 3.6 km/h. With 2000 rpm, a top gear of 1.0 and a final drive of 4.4, that is
    // about 85.7 km/h.
    const double reach = d.engine.governedRpm / kRadPerSecToRpm /
                         (d.gearbox.ratios.back() * d.gearbox.finalDrive) * kWheelRadius * 3.6;
    // The 0.05 is half the last digit kmh() prints, so a reach of 84.96 passes for a topSpeed of
    // 85.
    if (reach + 0.05 < topSpeed) {
      gearbox.failAt("ratios", "the top gear reaches only " + kmh(reach) + " at the governor, below topSpeed " +
                                   kmh(topSpeed));
    }
  }
  return d;
}

}  // namespace scenes
