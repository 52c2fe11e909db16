/*
 * Turns the "menu" section of the content into a MenuContent. The paints are read first because
 * the trucks and the backdrop's paint textures refer to them by name. A truck's colour is resolved
 * while it is read and stored beside the paint's name. Problems are reported through the reader
 * and reading continues, so a truck with an unknown paint still gets an entry, in grey.
 */
#include "scenes/content/menu_content.h"

#include <set>

#include "scenes/content/json_reader.h"
#include "scenes/content/nearest_names.h"

namespace scenes {

namespace {

// Fits in a 32-bit int, whose largest value is 2,147,483,647.
constexpr int kMaxPrice = 1'000'000'000;

std::map<std::string, glm::vec3> readPaints(const JsonReader& menu) {
  std::map<std::string, glm::vec3> out;
  const JsonReader paints = menu.object("paints");
  // Leaves the map empty when there is no object to walk; paint names used later are then reported
  // as unknown.
  if (!paints.node().is_object()) return out;
  for (const auto& item : paints.node().items()) out[item.key()] = paints.vec3(item.key().c_str());
  return out;
}

// A paint name must be one of the menu's paints; an empty one keeps the grey.
void checkPaint(const JsonReader& at, const std::string& name, const std::map<std::string, glm::vec3>& paints) {
  if (!name.empty() && !paints.count(name)) at.fail(unknownName("paint", name, "menu.paints", namesOf(paints)));
}

// Needs menu.paints already filled, both for the check and for the colour.
GarageTruckContent readTruck(const JsonReader& t, const MenuContent& menu) {
  GarageTruckContent out;
  t.rejectUnknown({"object", "price", "spec", "paint"});
  out.object = t.string("object");
  out.price = t.integer("price", 0, kMaxPrice);
  out.spec = t.string("spec");
  // The paint is optional: an absent one stays empty, passes checkPaint and gets the grey of
  // paintColour.
  out.paint = t.string("paint", out.paint);
  checkPaint(t.child("paint"), out.paint, menu.paints);
  out.paintColour = paintColour(menu, out.paint);
  return out;
}

// Reads the trucks in the content's order, which matters because the first one is the starter.
std::vector<GarageTruckContent> readTrucks(const JsonReader& menu, const MenuContent& content) {
  std::vector<GarageTruckContent> out;
  std::set<std::string> names;
  for (const JsonReader& t : menu.array("trucks", 1)) {
    out.push_back(readTruck(t, content));
    // The name is the ownership key: two trucks with one name share it.
    if (!out.back().object.empty() && !names.insert(out.back().object).second) {
      // insert() gives false for a name already in the set. Of trucks A, B, A the third is
      // reported, yet it stays in the list. Empty names are skipped, so two of them do not count
      // as a clash.
      t.failAt("object", "'" + out.back().object + "' is used by another truck");
    }
  }
  // Judged on a real first entry only: a broken one has its own line.
  const nlohmann::json& list = menu.has("trucks") ? menu.node()["trucks"] : menu.node();
  const bool firstIsTruck = list.is_array() && !list.empty() && list[0].is_object();
  // firstIsTruck is tested first, so out.front() is not reached for a missing or empty list, where
  // it would be undefined.
  if (firstIsTruck && out.front().price != 0) {
    menu.failAt("trucks", "truck 0 is the free starter and must cost 0");
  }
  return out;
}

std::vector<Mode2LevelContent> readMode2(const JsonReader& menu) {
  std::vector<Mode2LevelContent> out;
  for (const JsonReader& l : menu.array("mode2Levels")) {
    l.rejectUnknown({"level", "rewardedLock"});
    // The values fill the struct in its field order. A level that leaves out "rewardedLock" gets
    // the lock.
    out.push_back({l.integer("level", 0, 1000), l.boolean("rewardedLock", true)});
  }
  return out;
}

std::vector<LinkContent> readLinks(const JsonReader& menu) {
  std::vector<LinkContent> out;
  for (const JsonReader& l : menu.array("links")) {
    l.rejectUnknown({"name", "address"});
    // Both fields are strings, so swapping them would still compile; the order must follow
    // LinkContent.
    out.push_back({l.string("name"), l.string("address")});
  }
  return out;
}

}  // namespace

MenuContent readMenuContent(const JsonReader& menu) {
  MenuContent out;
  menu.rejectUnknown({"paints", "trucks", "mode1Levels", "newestLevelSprite", "mode2Levels", "avatars",
                      "flags", "storeAddress", "links", "timeToLoadScene", "paintTextures",
                      "orbitRotationSpeed"});
  out.paints = readPaints(menu);
  // Passes the half-filled result so that readTruck can use its paints; the other fields still
  // hold their defaults at this point.
  out.trucks = readTrucks(menu, out);
  out.mode1Levels = menu.integer("mode1Levels", 1, 8);
  out.newestLevelSprite = menu.string("newestLevelSprite", out.newestLevelSprite);
  out.mode2Levels = readMode2(menu);
  out.avatars = menu.strings("avatars", 1);
  out.flags = menu.strings("flags", 1);
  out.storeAddress = menu.string("storeAddress");
  out.links = readLinks(menu);
  out.timeToLoadScene = menu.number("timeToLoadScene", 1.0, 3600.0, out.timeToLoadScene);
  out.paintTextures = menu.strings("paintTextures", 1);
  const JsonReader textures = menu.child("paintTextures");
  // Goes through the entries again so that an unknown paint is reported at its own place. Entries
  // that are not strings are passed over, since get<std::string>() would throw on them.
  for (std::size_t i = 0; textures.node().is_array() && i < textures.node().size(); ++i) {
    const JsonReader name = textures.at(i);
    if (name.node().is_string()) checkPaint(name, name.node().get<std::string>(), out.paints);
  }
  out.orbitRotationSpeed = menu.number("orbitRotationSpeed", -10.0, 10.0, out.orbitRotationSpeed);
  return out;
}

glm::vec3 paintColour(const MenuContent& menu, const std::string& name) {
  const auto it = menu.paints.find(name);
  return it == menu.paints.end() ? glm::vec3(0.6f) : it->second;
}

}  // namespace scenes
