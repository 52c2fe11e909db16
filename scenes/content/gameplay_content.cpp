/*
 * Turns the JSON of the gameplay section into a GameplayContent, checking keys, ranges and shapes
 * as it reads. Mistakes are recorded in the JsonReader and reading goes on, so a result comes back
 * even from bad input and the reader's errors tell whether it can be used. readGameplay first
 * reads trucks, trailer kinds and levels, then the settings whose limits depend on them. Last come
 * the checks that need several parts at once: level shapes against trigger sizes, trailer kinds
 * named by levels, and repeated trucks.
 */
#include "scenes/content/gameplay_content.h"

#include <cmath>
#include <set>

#include "scenes/content/json_reader.h"
#include "scenes/content/level_ground.h"
#include "scenes/content/level_shape.h"
#include "scenes/content/nearest_names.h"

namespace scenes {

namespace {

// Limits a hill's coordinates and radius, and a checkpoint's distance from the origin.
constexpr double kFar = 5000.0;  // metres: the whole map lies within this

// Leaves unknown keys to the caller, because a finish or an obstacle keeps further members beside
// its pose. readPose is the strict form for an object that holds nothing else.
PoseContent readPoseMembers(const JsonReader& r) {
  return {r.vec3("at"), static_cast<float>(r.number("heading", -360.0, 360.0, 0.0))};
}

PoseContent readPose(const JsonReader& r) {
  r.rejectUnknown({"at", "heading"});
  return readPoseMembers(r);
}

// Points are written as objects ({"at": [x, y, z]}) so each has a path.
std::vector<glm::vec3> readPoints(const JsonReader& parent, const char* key, std::size_t minSize) {
  std::vector<glm::vec3> out;
  for (const JsonReader& p : parent.array(key, minSize)) {
    p.rejectUnknown({"at"});
    out.push_back(p.vec3("at"));
  }
  return out;
}

// A box size: every side longer than zero (judged on a size that was read).
glm::vec3 readSize(const JsonReader& r, const char* key) {
  // Comparing the error count before and after tells a size that read cleanly from one already
  // reported, so a single mistake isn't reported twice. [3, 0, 2] reads cleanly and then fails for
  // its middle side.
  const std::size_t before = r.errorCount();
  const glm::vec3 size = r.vec3(key);
  const bool read = r.has(key) && r.errorCount() == before;
  if (read && (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f)) {
    r.failAt(key, "every side must be longer than 0");
  }
  return size;
}

LevelTruckContent readTruck(const JsonReader& r) {
  std::vector<std::string_view> known{"object", "cameraDistance", "cameraHeight", "trailer", "topSpeed", "mass"};
  // The drive members sit directly in the truck's object, not in one of their own, so their keys
  // must be accepted here too. A new truck key has to join this list or it will be rejected.
  known.insert(known.end(), driveKeys().begin(), driveKeys().end());
  r.rejectUnknown(known);
  LevelTruckContent t;
  t.object = r.string("object");
  t.cameraDistance = static_cast<float>(r.number("cameraDistance", 1.0, 50.0));
  t.cameraHeight = static_cast<float>(r.number("cameraHeight", 0.0, 30.0));
  t.trailer = r.boolean("trailer");
  // Passing the field's own initial value as the fallback keeps the default in one place, the
  // struct. The top speed must be read before readDrive, which takes it as an argument.
  t.topSpeed = static_cast<float>(r.number("topSpeed", 10.0, 200.0, t.topSpeed));
  t.mass = static_cast<float>(r.number("mass", 500.0, 40000.0, t.mass));
  t.drive = readDrive(r, t.topSpeed);
  return t;
}

HillContent readHill(const JsonReader& r) {
  r.rejectUnknown({"at", "radius", "height"});
  HillContent h;
  const std::vector<double> at = r.numbers("at", -kFar, kFar, 2);
  // The two numbers are x and z. A longer list, such as a full [x, y, z], gets its own message,
  // and `at` then keeps its initial value while the rest of the hill is still read.
  if (at.size() == 2) {
    h.at = {static_cast<float>(at[0]), static_cast<float>(at[1])};
  } else if (at.size() > 2) {
    r.failAt("at", "a hill's top is [x, z]");
  }
  h.radius = static_cast<float>(r.number("radius", 5.0, kFar));
  // Only rises: the level's floor below the land catches what falls through it.
  h.height = static_cast<float>(r.number("height", 0.1, 60.0));
  const float grade = hillGrade(h);
  // The grade is a fraction, printed as a percentage: 0.12 shows as 12%. The suggested radius is
  // rounded up, since rounding 41.2 to 41 would advise a hill that is still too steep.
  if (grade > kSteepestGrade) {
    r.fail("a hill " + std::to_string(static_cast<int>(std::lround(std::abs(h.height)))) + " m high over " +
           std::to_string(static_cast<int>(std::lround(h.radius))) + " m climbs " +
           std::to_string(static_cast<int>(std::lround(grade * 100.0f))) + "% at its steepest, more than a loaded truck can (" +
           std::to_string(static_cast<int>(std::lround(kSteepestGrade * 100.0f))) + "%); give it a radius of at least " +
           std::to_string(static_cast<int>(std::ceil(hillRadiusFor(h.height))) ) + " m");
  }
  return h;
}

LevelContent readLevel(const JsonReader& r) {
  r.rejectUnknown({"start", "timeLimit", "points", "cutScene", "trailerPoint", "trailer",
                   "checkpoints", "finish", "obstacles", "props", "traffic", "hills", "instruction",
                   "setting"});
  LevelContent l;
  l.start = readPose(r.object("start"));
  l.timeLimit = static_cast<float>(r.number("timeLimit", 1.0, 3600.0));
  l.points = r.integer("points", 0, 1000000);
  for (const JsonReader& k : r.array("cutScene", 2)) {
    k.rejectUnknown({"time", "at", "euler"});
    l.cutScene.push_back(
        {static_cast<float>(k.number("time", 0.0, 60.0)), k.vec3("at"), k.vec3("euler")});
  }
  // Key times must strictly increase, so equal ones fail as well. Keys are counted from 0: times
  // 0, 2, 2 report key 2.
  for (std::size_t i = 1; i < l.cutScene.size(); ++i) {
    if (l.cutScene[i].time <= l.cutScene[i - 1].time) {
      r.failAt("cutScene", "key " + std::to_string(i) + " is not later than the one before");
    }
  }
  l.trailerPoint = readPose(r.object("trailerPoint"));
  // The nested object is spread over the level's trailer fields. Kind, model and mass fall back to
  // the struct's defaults. Whether the kind exists is judged in readGameplay, once the table of
  // kinds is at hand, and the model in checkSettings.
  const JsonReader trailer = r.object("trailer");
  trailer.rejectUnknown({"kind", "model", "length", "paint", "mass"});
  l.trailerKind = trailer.string("kind", l.trailerKind);
  l.trailerModel = trailer.string("model", l.trailerModel);
  l.trailerLength = static_cast<float>(trailer.number("length", 4.0, 20.0));
  l.trailerPaint = trailer.vec3("paint");
  l.trailerMass = static_cast<float>(trailer.number("mass", 1000.0, 40000.0, l.trailerMass));
  l.checkpoints = readPoints(r, "checkpoints", 1);
  const JsonReader finish = r.object("finish");
  finish.rejectUnknown({"at", "heading", "trailerInside", "size"});
  l.finish = readPoseMembers(finish);
  l.finishTrailerInside = finish.boolean("trailerInside", false);
  // The size is optional; without it finishSize keeps its initial value.
  if (finish.has("size")) l.finishSize = readSize(finish, "size");
  for (const JsonReader& o : r.array("obstacles")) {
    o.rejectUnknown({"at", "heading", "size"});
    l.obstacles.push_back({readPoseMembers(o), o.vec3("size")});
  }
  l.props = readPoints(r, "props", 0);
  for (const JsonReader& t : r.array("traffic")) {
    t.rejectUnknown({"speed", "path"});
    l.traffic.push_back(
        {static_cast<float>(t.number("speed", 0.0, 50.0)), readPoints(t, "path", 1)});
  }
  if (r.has("hills")) {  // a level without them lies flat
    for (const JsonReader& h : r.array("hills")) l.hills.push_back(readHill(h));
  }
  l.instruction = r.string("instruction", true);
  l.setting = r.string("setting", std::string());
  // This is the straight-line distance from the origin, not a limit on each coordinate: (4000, 0,
  // 4000) is about 5657 m away and fails.
  for (const glm::vec3& p : l.checkpoints) {
    if (glm::length(p) > kFar) r.failAt("checkpoints", "a checkpoint lies off the map");
  }
  return l;
}

TrailerKindContent readTrailerKind(const JsonReader& r) {
  // rollingCoefficient and dragArea are listed because readResistance takes them from this same
  // object, while the suspension has an object of its own.
  r.rejectUnknown({"centreOfMassHeight", "brakeTorque", "rollingCoefficient", "dragArea", "suspension"});
  TrailerKindContent t;
  t.centreOfMassHeight = static_cast<float>(r.number("centreOfMassHeight", 0.0, 3.0));
  t.brakeTorque = readBrakeTorque(r);
  t.resistance = readResistance(r);
  t.suspension = readSuspension(r.object("suspension"));
  return t;
}

std::map<std::string, TrailerKindContent> readTrailerKinds(const JsonReader& g) {
  std::map<std::string, TrailerKindContent> out;
  const JsonReader kinds = g.object("trailers");
  // The keys are names chosen by the content, so none is rejected as unknown. A value of the wrong
  // kind gives an empty map, which also turns off the check of the levels' kinds in readGameplay.
  if (!kinds.node().is_object()) return out;
  if (kinds.node().empty()) kinds.fail("expected at least one kind of trailer");
  for (const auto& item : kinds.node().items()) out[item.key()] = readTrailerKind(kinds.object(item.key().c_str()));
  return out;
}

TriggerSizesContent readTriggers(const JsonReader& r) {
  r.rejectUnknown({"trailerPoint", "checkpoint", "finish"});
  TriggerSizesContent t;
  t.trailerPoint = readSize(r, "trailerPoint");
  t.checkpoint = readSize(r, "checkpoint");
  t.finish = readSize(r, "finish");
  return t;
}

}  // namespace

GameplayContent readGameplay(const JsonReader& g) {
  g.rejectUnknown({"designerLevel", "designerVehicle", "isFromMainMenu", "seasonInterval",
                   "fadeSeconds", "instructionLetterSeconds", "triggers", "prop", "trucks", "trailers",
                   "levels"});
  GameplayContent out;
  for (const JsonReader& t : g.array("trucks")) out.trucks.push_back(readTruck(t));
  out.trailers = readTrailerKinds(g);
  // Counted after the trucks and trailer kinds, so mistakes there don't hold back the level shape
  // check. Errors in the levels, the single settings, the triggers or the prop do.
  const std::size_t before = g.errorCount();
  // The readers are kept so that levelReaders[i] can later give the JSON path of out.levels[i].
  const std::vector<JsonReader> levelReaders = g.array("levels", 1);
  for (const JsonReader& l : levelReaders) out.levels.push_back(readLevel(l));
  const int levels = static_cast<int>(out.levels.size());
  // Needs the levels read first. Three levels allow 0 to 2; with none, the max keeps the range at
  // 0 to 0 and not an upper limit of -1.
  out.designerLevel = g.integer("designerLevel", 0, std::max(0, levels - 1), 0);
  // Only a rough limit, because the garage list belongs to the menu section. checkTrucks compares
  // the index with the real number of trucks.
  out.designerVehicle = g.integer("designerVehicle", 0, 64, 0);
  out.isFromMainMenu = g.boolean("isFromMainMenu", false);
  out.seasonInterval = static_cast<float>(g.number("seasonInterval", 1.0, 3600.0, 40.0));
  out.fadeSeconds = static_cast<float>(g.number("fadeSeconds", 0.0, 30.0, 1.0));
  out.instructionLetterSeconds = static_cast<float>(g.number("instructionLetterSeconds", 0.0, 2.0));
  out.triggers = readTriggers(g.object("triggers"));
  const JsonReader prop = g.object("prop");
  prop.rejectUnknown({"size", "mass"});
  out.prop.size = readSize(prop, "size");
  out.prop.mass = static_cast<float>(prop.number("mass", 1.0, 40000.0));
  // The volumes are judged together only once each of them read cleanly.
  if (g.errorCount() == before) {
    for (std::size_t i = 0; i < out.levels.size(); ++i) checkLevelShape(levelReaders[i], out.levels[i], out.triggers);
  }
  // With no kinds read, each level would fail for what is one fault in the trailers table.
  if (!out.trailers.empty()) {
    for (std::size_t i = 0; i < out.levels.size() && i < levelReaders.size(); ++i) {
      const std::string& kind = out.levels[i].trailerKind;
      if (out.trailers.count(kind)) continue;
      const JsonReader trailer = levelReaders[i].child("trailer");
      const std::string message = unknownName("trailer", kind, "gameplay.trailers", namesOf(out.trailers));
      // A kind that was left out holds the default name and has no path of its own, so the message
      // goes to the trailer object.
      trailer.has("kind") ? trailer.failAt("kind", message) : trailer.fail("names no kind, and " + message);
    }
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < out.trucks.size(); ++i) {
    // Trucks are matched to the garage by name, so a name must be unique. The first use stands and
    // later ones are reported by zero-based index: A, B, A reports entry 2.
    if (!names.insert(out.trucks[i].object).second) {
      g.failAt("trucks",
               "entry " + std::to_string(i) + " repeats the truck '" + out.trucks[i].object + "'");
    }
  }
  return out;
}

// A kind missing from the table gives a default-built one, so callers needn't test for it. The
// reference is to that shared static or into `trailers`, and in the second case it lasts only as
// long as the map entry.
const TrailerKindContent& GameplayContent::trailerOf(const LevelContent& level) const {
  static const TrailerKindContent kDefault;
  const auto it = trailers.find(level.trailerKind);
  return it == trailers.end() ? kDefault : it->second;
}

}  // namespace scenes
