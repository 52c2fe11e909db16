/*
 * Cross-checks the names and numbers by which one section of the game content refers to another
 * section or to the picture folder. checkContentNames runs four checks in turn; they report
 * through the JsonReader and carry on, so one run can list several mistakes. The parsed
 * GameContent supplies values to compare and `top` supplies the JSON path for the message, which
 * is why entry i of a parsed list must be entry i of its JSON array. The picture check needs the
 * JSON alone. pictureNames also serves the packed content, which is refused once the list differs.
 */
#include "scenes/content/content_names.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "scenes/content/content.h"
#include "scenes/content/json_reader.h"
#include "scenes/content/nearest_names.h"

namespace scenes {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The value at `at`, when it is a string, must be one of `known`.
void resolve(const JsonReader& at, const std::string& kind, const std::string& where,
             const std::vector<std::string>& known) {
  if (!at.node().is_string()) return;  // absent or of a wrong kind: reported where it is read
  const std::string name = at.node().get<std::string>();
  if (!contains(known, name)) at.fail(unknownName(kind, name, where, known));
}

// A garage truck's name is its driving data's and its model's too. A garage
// name found in neither is the misspelt one; otherwise a driving entry that
// names no garage truck is, and explains the garage truck left without data.
void checkTrucks(const JsonReader& top, const GameContent& content) {
  const JsonReader garage = top.child("menu").child("trucks");
  // A missing gameplay section, or a look without models, counts as a match below, so content that
  // lacks one of them is not reported truck by truck.
  const bool driving = top.has("gameplay");
  const bool drawn = !content.look.models.empty();
  std::vector<std::string> garageNames, drivingNames;
  for (const GarageTruckContent& t : content.menu.trucks) garageNames.push_back(t.object);
  for (const LevelTruckContent& t : content.gameplay.trucks) drivingNames.push_back(t.object);
  const std::vector<std::string> models = namesOf(content.look.models);
  bool misspeltInGarage = false;
  for (std::size_t i = 0; i < garageNames.size(); ++i) {
    const bool hasData = !driving || contains(drivingNames, garageNames[i]);
    const bool hasModel = !drawn || content.look.models.count(garageNames[i]);
    if (hasData && hasModel) continue;
    // With models present, a truck lacking data but having a model is passed over here: its garage
    // name is probably right, and the loops below find the cause. Without models there is no such
    // second opinion, so missing data alone marks the name as misspelt.
    if (!hasData && (!hasModel || !drawn)) {
      misspeltInGarage = true;
      garage.at(i).failAt("object", unknownName("truck", garageNames[i],
                                                drawn ? "gameplay.trucks or look.models" : "gameplay.trucks",
                                                drivingNames));
    } else if (!hasModel) {
      garage.at(i).failAt("object", unknownName("model", garageNames[i], "look.models", models));
    }
  }
  if (!driving) return;
  const JsonReader data = top.child("gameplay").child("trucks");
  bool orphans = false;
  // Skipped after a misspelt garage name, because the driving entry it was meant to match would
  // look orphaned too. Example: garage A, B with driving A, Bx and models A, B reports only Bx, at
  // its driving entry.
  for (std::size_t i = 0; !misspeltInGarage && i < drivingNames.size(); ++i) {
    if (contains(garageNames, drivingNames[i])) continue;
    orphans = true;
    data.at(i).failAt("object", unknownName("garage truck", drivingNames[i], "menu.trucks", garageNames));
  }
  // Reached with something to report only when no driving entry is left over to explain the gap,
  // so the data is plainly absent and not misnamed.
  for (std::size_t i = 0; !misspeltInGarage && !orphans && i < garageNames.size(); ++i) {
    const bool hasModel = !drawn || content.look.models.count(garageNames[i]);
    if (hasModel && !contains(drivingNames, garageNames[i])) {
      garage.at(i).failAt("object", "no driving data for '" + garageNames[i] + "' in gameplay.trucks");
    }
  }
  const int vehicle = content.gameplay.designerVehicle;
  // The vehicle is a zero-based index into the garage list: with 3 trucks, 2 passes and 3 is
  // reported.
  if (vehicle >= static_cast<int>(garageNames.size())) {
    top.child("gameplay").failAt("designerVehicle", "no truck " + std::to_string(vehicle) + " in menu.trucks (" +
                                                        std::to_string(garageNames.size()) + " trucks)");
  }
}

void checkLevelNumbers(const JsonReader& top, const GameContent& content) {
  if (!top.has("gameplay")) return;
  const int levels = static_cast<int>(content.gameplay.levels.size());
  const std::string range = " (" + std::to_string(levels) + " levels, 0.." + std::to_string(levels - 1) + ")";
  const JsonReader menu = top.child("menu");
  // mode1Levels is a count, so it may equal the number of levels, while each mode2 `level` is an
  // index and must stay below it. With 10 levels, a count of 10 passes but index 10 fails.
  if (content.menu.mode1Levels > levels) {
    menu.failAt("mode1Levels", std::to_string(content.menu.mode1Levels) + " levels, but gameplay.levels has " +
                                   std::to_string(levels));
  }
  const JsonReader mode2 = menu.child("mode2Levels");
  for (std::size_t i = 0; i < content.menu.mode2Levels.size(); ++i) {
    const int level = content.menu.mode2Levels[i].level;
    if (level >= levels) mode2.at(i).failAt("level", "no level " + std::to_string(level) + " in gameplay.levels" + range);
  }
}

// A level's setting (its sky, weather and land) is one of the look's, and
// so is the model its trailer names.
void checkSettings(const JsonReader& top, const GameContent& content) {
  const JsonReader levels = top.child("gameplay").child("levels");
  const std::vector<std::string> settings = namesOf(content.look.settings);
  const std::vector<std::string> models = namesOf(content.look.models);
  for (std::size_t i = 0; i < content.gameplay.levels.size(); ++i) {
    const LevelContent& level = content.gameplay.levels[i];
    // A named setting is checked even when the look defines none, whereas a trailer model is
    // checked only if the look has models. Empty names are left alone in both cases.
    if (!level.setting.empty()) resolve(levels.at(i).child("setting"), "setting", "look.settings", settings);
    if (!level.trailerModel.empty() && !models.empty()) {
      resolve(levels.at(i).child("trailer").child("model"), "model", "look.models", models);
    }
  }
}

void checkPictures(const JsonReader& top) {
  // Listed once for all the lookups below. If the folder can't be opened the list is empty, and
  // each picture named in the content is then reported.
  const std::vector<std::string> pictures = pictureNames();
  const std::string where = "the UI's pictures (content/ui)";
  const JsonReader menu = top.child("menu");
  for (const char* list : {"avatars", "flags"}) {
    const JsonReader names = menu.child(list);
    // The array test sits in the loop condition, so a list of another kind is passed over without
    // indexing into it.
    for (std::size_t i = 0; names.node().is_array() && i < names.node().size(); ++i) {
      resolve(names.at(i), "picture", where, pictures);
    }
  }
  resolve(menu.child("newestLevelSprite"), "picture", where, pictures);
  const JsonReader settings = top.child("look").child("settings");
  // items() would walk an array as well, with indices for keys, so the kind is tested before the
  // keys are used as member names.
  if (settings.node().is_object()) {
    for (const auto& item : settings.node().items()) {
      resolve(settings.child(item.key()).child("picture"), "picture", where, pictures);
    }
  }
  const JsonReader ui = top.child("ui");
  const JsonReader screens = ui.child("screens");
  if (screens.node().is_object()) {
    for (const auto& item : screens.node().items()) resolve(screens.child(item.key()), "picture", where, pictures);
  }
  const JsonReader widgets = ui.child("widgets");
  if (!widgets.node().is_object()) return;
  std::vector<std::string> types;
  if (ui.child("type").node().is_object()) {
    for (const auto& item : ui.child("type").node().items()) types.push_back(item.key());
  }
  for (const auto& item : widgets.node().items()) {
    const JsonReader widget = widgets.child(item.key());
    // A widget may have either of these members, both or neither, since resolve ignores an absent
    // value.
    resolve(widget.child("icon"), "picture", where, pictures);
    resolve(widget.child("picture"), "picture", where, pictures);
    // Without a ui.type table there is nothing to compare with, and widget types go unchecked.
    if (!types.empty()) resolve(widget.child("type"), "type", "ui.type", types);
  }
}

}  // namespace

// Found beside the default content file, whichever text is being checked.
std::filesystem::path pictureFolder() { return defaultContentFile().parent_path() / "ui"; }

std::vector<std::string> pictureNames() {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code passed in, a folder that can't be opened gives an empty loop and not an
  // exception. The extension must be exactly ".png", and stem() drops only that last part:
  // "a.b.png" is named "a.b".
  for (const auto& entry : std::filesystem::directory_iterator(pictureFolder(), ec)) {
    if (entry.path().extension() == ".png") out.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified. The packed content compares whole lists for equality, so an
  // unsorted one could differ with the same files on disk.
  std::sort(out.begin(), out.end());
  return out;
}

void checkContentNames(const JsonReader& top, const GameContent& content) {
  checkTrucks(top, content);
  checkLevelNumbers(top, content);
  checkSettings(top, content);
  checkPictures(top);
}

}  // namespace scenes
