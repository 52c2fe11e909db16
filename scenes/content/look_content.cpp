/*
 * Turns the "look" section of the content into a LookContent. Materials are read first, then the
 * models whose parts name them, then the world and the settings. A part's material is looked up
 * while the part is read, but the other names are looked up in a last pass, when the maps are
 * complete. A problem is reported on the reader nearest to it and reading goes on with a fallback
 * or the value as found, so one load can report several problems and still returns a filled
 * structure. Defaults mostly come from the content structs' own initialisers.
 */
#include "scenes/content/look_content.h"

#include "scenes/content/content.h"
#include "scenes/content/json_reader.h"
#include "scenes/content/nearest_names.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace scenes {
namespace {

// Reads a pair such as "offset": [14, 40]. An absent key gives the fallback silently; a value of
// another form, such as [14], is reported and gives the fallback too.
glm::vec2 vec2Of(const JsonReader& r, const char* key, glm::vec2 fallback) {
  if (!r.has(key)) return fallback;
  // Comes after the has() test because nlohmann's operator[] on a const object must not be given a
  // missing key.
  const nlohmann::json& v = r.node()[key];
  // The size is tested before the elements, so v[0] and v[1] are reached only when both exist.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    r.failAt(key, "expected [a, b]");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

// The fallback stands in for an absent key only; a key that is present goes to r.vec3 whatever its
// value.
glm::vec3 vec3Or(const JsonReader& r, const char* key, glm::vec3 fallback) {
  return r.has(key) ? r.vec3(key) : fallback;
}

// A model's file is read from beside the content when the scene is built;
// one that is not there is reported now rather than drawn as its parts.
void checkModelFile(const JsonReader& model, const std::string& file) {
  std::filesystem::path path(file);
  // An absolute path is taken as it is; a relative one starts from the folder of the default
  // content file, not from the working directory.
  if (path.is_relative()) path = defaultContentFile().parent_path() / path;
  std::error_code ec;
  // The error_code overload returns false instead of throwing when the path cannot be examined, so
  // that case is reported like a missing file. A folder fails the test as well.
  if (!std::filesystem::is_regular_file(path, ec)) model.failAt("file", "no file '" + file + "' beside the content");
}

// Narrows the reader's double to the float the content structs store; the bounds go to the reader
// as doubles, before the narrowing.
float num(const JsonReader& r, const char* key, double lo, double hi, float fallback) {
  return static_cast<float>(r.number(key, lo, hi, fallback));
}

// Builds one material. "color" is the one key read without a fallback.
MaterialContent readMaterial(const JsonReader& r) {
  // The list has to name the keys read below, so a new key is added in both places.
  r.rejectUnknown({"color", "pattern", "second", "cells", "tiling", "alpha", "specular", "gloss",
                   "emission", "snow", "wet"});
  MaterialContent m;
  m.color = r.vec3("color");
  m.pattern = r.string("pattern", std::string("solid"));
  // A pattern outside these four is reported but stays in the result under its own name.
  if (m.pattern != "solid" && m.pattern != "noise" && m.pattern != "stripes" && m.pattern != "checker") {
    r.failAt("pattern", "expected solid, noise, stripes or checker, found '" + m.pattern + "'");
  }
  // Needs m.color, so it comes after it. A color of [0.5, 0.5, 0.5] without "second" gives 0.4 in
  // each channel, and the struct's black default is not used here.
  m.secondColor = vec3Or(r, "second", m.color * 0.8f);
  m.cells = r.integer("cells", 1, 256, 8);
  m.tiling = vec2Of(r, "tiling", {1.0f, 1.0f});
  m.alpha = num(r, "alpha", 0.0, 1.0, 1.0f);
  m.specular = num(r, "specular", 0.0, 4.0, 0.12f);
  m.gloss = num(r, "gloss", 1.0, 512.0, 16.0f);
  m.emission = num(r, "emission", 0.0, 8.0, 0.0f);
  m.snowCover = num(r, "snow", 0.0, 1.0, 0.0f);
  m.wet = num(r, "wet", 0.0, 1.0, 0.0f);
  return m;
}

// Builds one part of a model. The materials map must already be complete, because the part's
// material is looked up here and not in readLook's last pass.
ModelPartContent readPart(const JsonReader& r, const std::map<std::string, MaterialContent>& materials) {
  r.rejectUnknown({"shape", "material", "at", "rotate", "size", "radius", "segments", "profile", "mirror"});
  ModelPartContent p;
  p.shape = r.string("shape");
  static const char* const kShapes[] = {"box", "rounded", "cylinder", "sphere", "extrude", "lathe"};
  if (std::find(std::begin(kShapes), std::end(kShapes), p.shape) == std::end(kShapes)) {
    r.failAt("shape", "expected box, rounded, cylinder, sphere, extrude or lathe, found '" + p.shape + "'");
  }
  p.material = r.string("material");
  // "paint" passes without an entry in the materials, since it stands for the vehicle's own
  // colour.
  if (p.material != "paint" && !materials.count(p.material)) {
    r.failAt("material", unknownName("material", p.material, "look.materials", namesOf(materials)));
  }
  p.at = vec3Or(r, "at", glm::vec3(0.0f));
  p.rotate = vec3Or(r, "rotate", glm::vec3(0.0f));
  p.size = vec3Or(r, "size", glm::vec3(1.0f));
  p.radius = num(r, "radius", 0.0, 100.0, 0.1f);
  p.segments = r.integer("segments", 0, 64, 0);
  p.mirror = r.boolean("mirror", false);
  if (r.has("profile")) {
    const nlohmann::json& list = r.node()["profile"];
    if (!list.is_array()) r.failAt("profile", "expected a list of [a, b] points");
    // The is_array test is repeated because reporting does not leave the function: an object also
    // has a size, and indexing it by number would throw.
    for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const nlohmann::json& v = list[i];
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        r.failAt("profile", "point " + std::to_string(i) + ": expected [a, b]");
        // A bad point is left out while i still counts it, so the message gives its place in the
        // content's list, not in p.profile.
        continue;
      }
      p.profile.push_back({v[0].get<float>(), v[1].get<float>()});
    }
  }
  // Counts only the points that were kept. An extrude with three points, one of them bad, is left
  // with two and is reported for both the point and the count. Other shapes need none.
  const std::size_t needed = p.shape == "extrude" ? 3 : p.shape == "lathe" ? 2 : 0;
  if (p.profile.size() < needed) r.failAt("profile", "needs at least " + std::to_string(needed) + " points");
  return p;
}

// Builds one scenery entry, for the world and for settings alike. The model name is only stored
// here; checkScenery in readLook looks it up later.
SceneryContent readScenery(const JsonReader& r) {
  r.rejectUnknown({"model", "spacing", "offset", "scale", "chance", "faceRoad", "collide", "side", "lamp", "room", "bury"});
  SceneryContent s;
  s.model = r.string("model");
  s.spacing = num(r, "spacing", 1.0, 1000.0, 20.0f);
  s.offset = vec2Of(r, "offset", s.offset);
  s.scale = vec2Of(r, "scale", s.scale);
  s.chance = num(r, "chance", 0.0, 1.0, 1.0f);
  s.faceRoad = r.boolean("faceRoad", false);
  s.collide = r.boolean("collide", false);
  s.room = num(r, "room", 0.0, 1000.0, 0.0f);
  s.bury = num(r, "bury", 0.0, 500.0, s.bury);
  // The word becomes -1, 1 or 0. "both" and an unknown word leave the struct's 0, the latter after
  // a report.
  const std::string side = r.string("side", std::string("both"));
  if (side == "left") {
    s.side = -1;
  } else if (side == "right") {
    s.side = 1;
  } else if (side != "both") {
    r.failAt("side", "expected left, right or both, found '" + side + "'");
  }
  if (r.has("lamp")) {
    const JsonReader lamp = r.object("lamp");
    lamp.rejectUnknown({"at", "color", "range"});
    s.lampAt = lamp.vec3("at");
    s.lampColor = vec3Or(lamp, "color", s.lampColor);
    // A lampRange of 0 means no lamp, so the lower bound of 0.5 and the default of 15 keep a lamp
    // that is present clear of that value.
    s.lampRange = num(lamp, "range", 0.5, 200.0, 15.0f);
  }
  return s;
}

// Keeps the content's order and adds one element per entry, even for an entry with problems.
// checkScenery relies on this to pair element i with entry i.
std::vector<SceneryContent> readSceneryList(const JsonReader& r) {
  std::vector<SceneryContent> out;
  if (r.has("scenery")) {
    for (const JsonReader& s : r.array("scenery")) out.push_back(readScenery(s));
  }
  return out;
}

// Builds one setting. Passing the struct's own value as the fallback keeps the defaults in the
// header, and lets a sky, sun or fog object give only the keys it changes.
SettingContent readSetting(const JsonReader& r) {
  r.rejectUnknown({"caption", "picture", "sky", "sun", "ambient", "fog", "lights", "ground", "hillHeight", "weather", "scenery"});
  SettingContent s;
  s.caption = r.string("caption", std::string());
  s.picture = r.string("picture", std::string());
  if (r.has("sky")) {
    const JsonReader sky = r.object("sky");
    sky.rejectUnknown({"top", "horizon", "ground", "clouds", "cloudColor"});
    s.skyTop = vec3Or(sky, "top", s.skyTop);
    s.skyHorizon = vec3Or(sky, "horizon", s.skyHorizon);
    s.skyGround = vec3Or(sky, "ground", s.skyGround);
    s.clouds = num(sky, "clouds", 0.0, 1.0, s.clouds);
    s.cloudColor = vec3Or(sky, "cloudColor", s.cloudColor);
  }
  if (r.has("sun")) {
    const JsonReader sun = r.object("sun");
    sun.rejectUnknown({"toward", "color"});
    s.towardSun = vec3Or(sun, "toward", s.towardSun);
    // A vector shorter than 0.001 has no usable direction. Other lengths are kept as written and
    // not normalised: [0, 2, 0] stays 2 long.
    if (glm::length(s.towardSun) < 1e-3f) sun.failAt("toward", "needs a direction, not [0, 0, 0]");
    s.sunColor = vec3Or(sun, "color", s.sunColor);
  }
  s.ambient = vec3Or(r, "ambient", s.ambient);
  if (r.has("fog")) {
    const JsonReader fog = r.object("fog");
    fog.rejectUnknown({"color", "density"});
    // The fog takes the horizon's colour unless it names its own, so the sky must be read first. A
    // setting that changes only the horizon gets matching fog through this fallback or the else
    // branch.
    s.fogColor = vec3Or(fog, "color", s.skyHorizon);
    s.fogDensity = num(fog, "density", 0.0, 1.0, s.fogDensity);
  } else {
    s.fogColor = s.skyHorizon;
  }
  s.lights = num(r, "lights", 0.0, 4.0, 0.0f);
  s.ground = r.string("ground", std::string());
  // The fallback of -1 lies outside the range offered to the content, which separates an absent
  // key (the world's height) from a written 0 (no hills).
  s.hillHeight = num(r, "hillHeight", 0.0, 500.0, -1.0f);
  if (r.has("weather")) {
    const JsonReader w = r.object("weather");
    w.rejectUnknown({"kind", "rate"});
    s.weather = w.string("kind");
    static const char* const kKinds[] = {"none", "rain", "snow", "dust"};
    if (std::find(std::begin(kKinds), std::end(kKinds), s.weather) == std::end(kKinds)) {
      w.failAt("kind", "expected none, rain, snow or dust, found '" + s.weather + "'");
    }
    // The 600 applies only when a weather object is present; without one the struct's "none" and
    // rate 0 remain.
    s.weatherRate = num(w, "rate", 0.0, 20000.0, 600.0f);
  }
  s.scenery = readSceneryList(r);
  return s;
}

// Builds the world over the struct's defaults, so an absent section keeps them whole. Material and
// model names are stored unchecked and looked up at the end of readLook.
WorldContent readWorld(const JsonReader& r) {
  r.rejectUnknown({"terrain", "road", "scenery", "trailerModels", "trafficModels", "obstacleModel", "propModel",
                   "floorMaterial", "riverMaterial", "tyreMaterial", "skies"});
  WorldContent w;
  if (r.has("terrain")) {
    const JsonReader t = r.object("terrain");
    t.rejectUnknown({"margin", "cell", "hillHeight", "hillSize", "flatWidth", "blend", "material"});
    w.terrain.margin = num(t, "margin", 10.0, 5000.0, w.terrain.margin);
    w.terrain.cell = num(t, "cell", 1.0, 100.0, w.terrain.cell);
    w.terrain.hillHeight = num(t, "hillHeight", 0.0, 500.0, w.terrain.hillHeight);
    w.terrain.hillSize = num(t, "hillSize", 1.0, 5000.0, w.terrain.hillSize);
    w.terrain.flatWidth = num(t, "flatWidth", 0.0, 500.0, w.terrain.flatWidth);
    w.terrain.blend = num(t, "blend", 0.1, 1000.0, w.terrain.blend);
    w.terrain.material = t.string("material", w.terrain.material);
  }
  if (r.has("road")) {
    const JsonReader d = r.object("road");
    d.rejectUnknown({"width", "shoulder", "step", "dash", "gap", "railOffset", "railHeight", "railMaterial"});
    w.road.width = num(d, "width", 2.0, 60.0, w.road.width);
    w.road.shoulder = num(d, "shoulder", 0.0, 20.0, w.road.shoulder);
    w.road.step = num(d, "step", 0.25, 50.0, w.road.step);
    w.road.dash = num(d, "dash", 0.1, 50.0, w.road.dash);
    w.road.gap = num(d, "gap", 0.1, 50.0, w.road.gap);
    w.road.railOffset = num(d, "railOffset", 1.0, 60.0, w.road.railOffset);
    w.road.railHeight = num(d, "railHeight", 0.3, 2.0, w.road.railHeight);
    w.road.railMaterial = d.string("railMaterial", w.road.railMaterial);
    // The rails stand beside the road, never on it or its shoulder.
    const float edge = w.road.width * 0.5f + w.road.shoulder;
    if (w.road.railOffset < edge + 0.2f) {
      // std::to_string writes six decimals; cutting to four characters shows 7.4 as 7.40 and 12.5
      // as 12.5.
      d.failAt("railOffset", "guard rails " + std::to_string(w.road.railOffset).substr(0, 4) +
                                 " m from the centre stand on the road or its shoulder (which end " +
                                 std::to_string(edge).substr(0, 4) + " m out); set at least " +
                                 std::to_string(edge + 0.2f).substr(0, 4));
    }
  }
  w.scenery = readSceneryList(r);
  if (r.has("trailerModels")) w.trailerModels = r.strings("trailerModels", 1);
  if (r.has("trafficModels")) w.trafficModels = r.strings("trafficModels", 1);
  w.obstacleModel = r.string("obstacleModel", w.obstacleModel);
  w.propModel = r.string("propModel", w.propModel);
  w.floorMaterial = r.string("floorMaterial", w.floorMaterial);
  w.riverMaterial = r.string("riverMaterial", w.riverMaterial);
  w.tyreMaterial = r.string("tyreMaterial", w.tyreMaterial);
  if (r.has("skies")) {
    const JsonReader k = r.object("skies");
    k.rejectUnknown({"sunny", "rain", "snow", "evening", "night"});
    w.skies.sunny = vec3Or(k, "sunny", w.skies.sunny);
    w.skies.rain = vec3Or(k, "rain", w.skies.rain);
    w.skies.snow = vec3Or(k, "snow", w.skies.snow);
    w.skies.evening = vec3Or(k, "evening", w.skies.evening);
    w.skies.night = vec3Or(k, "night", w.skies.night);
  }
  return w;
}

}  // namespace

// Returns a pointer into the map, or null for an unknown name. Adding other models leaves it
// valid; erasing the entry or destroying this LookContent does not.
const ModelContent* LookContent::model(const std::string& name) const {
  const auto it = models.find(name);
  return it == models.end() ? nullptr : &it->second;
}

// The pointer belongs to this object's map and lives as long as the entry, as with model().
const SettingContent* LookContent::setting(const std::string& name) const {
  const auto it = settings.find(name);
  return it == settings.end() ? nullptr : &it->second;
}

// Reads the section in the order its names depend on: materials, models, world, settings, then the
// cross-checks. Moving models before materials would make parts report materials that do exist.
LookContent readLook(const JsonReader& r) {
  r.rejectUnknown({"materials", "models", "world", "settings"});
  LookContent look;
  if (r.has("materials") && r.node()["materials"].is_object()) {
    const JsonReader materials = r.object("materials");
    for (const auto& [name, value] : r.node()["materials"].items()) {
      look.materials[name] = readMaterial(materials.object(name.c_str()));
    }
  }
  if (r.has("models") && r.node()["models"].is_object()) {
    const JsonReader models = r.object("models");
    for (const auto& [name, value] : r.node()["models"].items()) {
      const JsonReader m = models.object(name.c_str());
      m.rejectUnknown({"parts", "file"});
      ModelContent d;
      d.file = m.string("file", std::string());
      // An empty file name means the model is built from parts, so there is no path to look for.
      if (!d.file.empty()) checkModelFile(m, d.file);
      if (m.has("parts")) {
        for (const JsonReader& p : m.array("parts")) d.parts.push_back(readPart(p, look.materials));
      }
      // readPart returns a part even after reporting a problem, so parts is empty only when no
      // entries were read, not when they were faulty.
      if (d.file.empty() && d.parts.empty()) m.fail("a model needs parts or a file");
      look.models[name] = std::move(d);
    }
  }
  if (r.has("world")) look.world = readWorld(r.object("world"));
  // A look with models (or materials) at all must have those drawn by name.
  for (const char* name : drawn::kModels) {
    // A look without any models is let through, for instance one that holds only a world. The
    // first model added brings the need for all twelve names in drawn::kModels.
    if (!look.models.empty() && !look.models.count(name)) {
      r.failAt("models", "the scenes draw a model '" + std::string(name) + "'; " +
                             unknownName("model", name, "look.models", namesOf(look.models)));
    }
  }
  for (const char* name : drawn::kMaterials) {
    // Judged apart from the models: one material is enough to require the four in
    // drawn::kMaterials.
    if (!look.materials.empty() && !look.materials.count(name)) {
      r.failAt("materials", "the scenes draw with a material '" + std::string(name) + "'; " +
                                unknownName("material", name, "look.materials", namesOf(look.materials)));
    }
  }
  if (r.has("settings") && r.node()["settings"].is_object()) {
    const JsonReader settings = r.object("settings");
    for (const auto& [name, value] : r.node()["settings"].items()) {
      look.settings[name] = readSetting(settings.object(name.c_str()));
    }
  }
  // Names checked once every model is known.
  const auto check = [&](const JsonReader& at, const char* key, const std::string& name) {
    if (!look.models.count(name)) at.failAt(key, unknownName("model", name, "look.models", namesOf(look.models)));
  };
  // Reads the entries' readers again so that a wrong model name is reported at its own entry; the
  // values themselves come from the list already read.
  const auto checkScenery = [&](const JsonReader& holder, const std::vector<SceneryContent>& scenery) {
    if (!holder.has("scenery")) return;
    const std::vector<JsonReader> entries = holder.array("scenery");
    // Bounded by both lists, since entry i and element i are used together.
    for (std::size_t i = 0; i < entries.size() && i < scenery.size(); ++i) {
      check(entries[i], "model", scenery[i].model);
    }
  };
  if (r.has("settings") && r.node()["settings"].is_object()) {
    const JsonReader settings = r.object("settings");
    // The names come from this same object, because look.settings is filled only under the same
    // condition above.
    for (const auto& [name, setting] : look.settings) {
      const JsonReader at = settings.object(name.c_str());
      // An empty ground means the world's material and needs no lookup.
      if (!setting.ground.empty() && !look.materials.count(setting.ground)) {
        at.failAt("ground", unknownName("material", setting.ground, "look.materials", namesOf(look.materials)));
      }
      checkScenery(at, setting.scenery);
    }
  }
  if (r.has("world")) {
    const JsonReader world = r.object("world");
    for (const char* list : {"trailerModels", "trafficModels"}) {
      const JsonReader names = world.child(list);
      for (std::size_t i = 0; names.node().is_array() && i < names.node().size(); ++i) {
        const JsonReader name = names.at(i);
        // Entries that are not strings are passed over, because get<std::string>() would throw on
        // them.
        if (name.node().is_string() && !look.models.count(name.node().get<std::string>())) {
          name.fail(unknownName("model", name.node().get<std::string>(), "look.models", namesOf(look.models)));
        }
      }
    }
    // Only a name written in the content is looked up here; the defaults "barrier" and "crate" are
    // not.
    if (world.has("obstacleModel")) check(world, "obstacleModel", look.world.obstacleModel);
    if (world.has("propModel")) check(world, "propModel", look.world.propModel);
    // Tests for the terrain object, not its key: a terrain that sets only "margin" still needs its
    // default material "grass" among the materials. The road's rail material below follows the
    // same rule.
    if (world.has("terrain") && !look.materials.count(look.world.terrain.material)) {
      world.object("terrain").failAt("material", unknownName("material", look.world.terrain.material,
                                                             "look.materials", namesOf(look.materials)));
    }
    if (world.has("road") && !look.materials.count(look.world.road.railMaterial)) {
      world.object("road").failAt("railMaterial", unknownName("material", look.world.road.railMaterial,
                                                             "look.materials", namesOf(look.materials)));
    }
    // The pairs hold references into look.world, so the names are not copied. As with the models
    // above, an unwritten default is not looked up.
    for (const auto& [key, name] : {std::pair<const char*, const std::string&>{"floorMaterial", look.world.floorMaterial},
                                    {"riverMaterial", look.world.riverMaterial},
                                    {"tyreMaterial", look.world.tyreMaterial}}) {
      if (world.has(key) && !look.materials.count(name)) {
        world.failAt(key, unknownName("material", name, "look.materials", namesOf(look.materials)));
      }
    }
    checkScenery(world, look.world.scenery);
  }
  return look;
}

}  // namespace scenes
