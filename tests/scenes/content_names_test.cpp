// Every name the content gives something else resolves when it is loaded: a
// name that resolves to nothing is one line at its JSON path, with the
// nearest names it might have meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"
#include "scenes/content/nearest_names.h"

namespace {

// Damages a copy of the shipped content in one place, hands it to scenes::parseContent as text and
// checks the error lines that come back. Most edits are written as JSON pointers, which dotted()
// turns into the path form the loader reports. The tables pair an edit with the message wanted, so
// a new case is usually one more row. One test instead calls nearestNames and unknownName
// directly, and the last takes its names from scenes::drawn. Because the rows quote shipped names,
// positions and counts, a change to the content file can call for a change here.
nlohmann::json shipped() {
  std::ifstream in(scenes::defaultContentFile());
  return nlohmann::json::parse(in);
}

// "/ui/widgets/Main_Menu_Panel~1Start/icon" -> "ui.widgets.Main_Menu_Panel/Start.icon"
std::string dotted(const nlohmann::json::json_pointer& pointer) {
  // The parts are taken off the back of the pointer and put in at the front, which restores
  // reading order. back() hands a part over unescaped, and that is how ~1 becomes a slash.
  std::string out;
  nlohmann::json::json_pointer rest = pointer;
  std::vector<std::string> parts;
  while (!rest.empty()) {
    parts.insert(parts.begin(), rest.back());
    rest.pop_back();
  }
  for (const std::string& p : parts) {
    // A part of digits alone is taken as an array index, and an empty part as a name.
    // /menu/trucks/1/paint splits into menu, trucks, 1 and paint and comes out as
    // menu.trucks[1].paint. An object key made of digits would be bracketed as well.
    const bool index = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    out += index ? "[" + p + "]" : (out.empty() ? "" : ".") + p;
  }
  return out;
}

struct NameCase {
  const char* pointer;   // where in the shipped file the name is (or may be) written
  const char* bad;       // what it is misspelt as
  // Compared as a prefix, so more suggestions may follow the first one. The flag_uk row stops
  // after "nearest: " and so leaves the suggestions open.
  const char* expected;  // the report after "<path>: "
};

// Misspelling an object in gameplay.trucks also leaves the menu truck of that name without driving
// data, yet the Truck_Titn row wants a single line. Truck_Comt is in neither table and gets one
// message covering both, unlike a truck missing from just one of them.
const NameCase kNameCases[] = {
    {"/menu/trucks/1/paint", "paint_bleu", "no paint 'paint_bleu' in menu.paints; nearest: 'paint_blue'"},
    {"/menu/paintTextures/2", "paint_gren", "no paint 'paint_gren' in menu.paints; nearest: 'paint_green'"},
    {"/look/models/cone/parts/0/material", "cone_orang", "no material 'cone_orang' in look.materials; nearest: 'cone_orange'"},
    {"/look/world/terrain/material", "gras", "no material 'gras' in look.materials; nearest: 'grass'"},
    {"/look/world/scenery/0/model", "tree_rund", "no model 'tree_rund' in look.models; nearest: 'tree_round'"},
    {"/look/world/trailerModels/1", "trailer_tank", "no model 'trailer_tank' in look.models; nearest: 'trailer_tanker'"},
    {"/look/world/trafficModels/0", "vna", "no model 'vna' in look.models; nearest: 'van'"},
    {"/look/world/obstacleModel", "barier", "no model 'barier' in look.models; nearest: 'barrier'"},
    {"/look/world/propModel", "crat", "no model 'crat' in look.models; nearest: 'crate'"},
    {"/gameplay/trucks/2/object", "Truck_Titn", "no garage truck 'Truck_Titn' in menu.trucks; nearest: 'Truck_Titan'"},
    {"/menu/trucks/3/object", "Truck_Comt", "no truck 'Truck_Comt' in gameplay.trucks or look.models; nearest: 'Truck_Comet'"},
    {"/gameplay/levels/4/trailer/kind", "standrad", "no trailer 'standrad' in gameplay.trailers; nearest: 'standard'"},
    {"/gameplay/levels/8/trailer/model", "trailer_tankr", "no model 'trailer_tankr' in look.models; nearest: 'trailer_tanker'"},
    {"/gameplay/levels/8/setting", "prot", "no setting 'prot' in look.settings; nearest: 'port'"},
    {"/gameplay/levels/2/setting", "snowy", "no setting 'snowy' in look.settings; nearest: 'snow'"},
    {"/menu/avatars/2", "avatar_helmat", "no picture 'avatar_helmat' in the UI's pictures (content/ui); nearest: 'avatar_helmet'"},
    {"/menu/flags/0", "flag_uk", "no picture 'flag_uk' in the UI's pictures (content/ui); nearest: "},
    {"/menu/newestLevelSprite", "level_newst", "no picture 'level_newst' in the UI's pictures (content/ui); nearest: 'level_newest'"},
    {"/look/settings/snow/picture", "setting_snowy", "no picture 'setting_snowy' in the UI's pictures (content/ui); nearest: 'setting_snow'"},
    {"/ui/screens/Start", "logoo", "no picture 'logoo' in the UI's pictures (content/ui); nearest: 'logo'"},
    {"/ui/widgets/Main_Menu_Panel~1Start/icon", "icon_plya", "no picture 'icon_plya' in the UI's pictures (content/ui); nearest: 'icon_play'"},
    {"/ui/widgets/Main_Menu_Panel~1Title/picture", "lgo", "no picture 'lgo' in the UI's pictures (content/ui); nearest: 'logo'"},
    {"/ui/widgets/TimeText/type", "headline", "no type 'headline' in ui.type; nearest: 'heading'"},
};

TEST(ContentNamesTest, EachNameThatResolvesToNothingIsOneLineAtItsPath) {
  const nlohmann::json original = shipped();
  for (const NameCase& c : kNameCases) {
    const nlohmann::json::json_pointer pointer(c.pointer);
    // Some rows name a key the shipped file leaves out, because the loader accepts it there
    // without being written.
    const bool optional = !original.contains(pointer);
    // Writing through a pointer creates missing keys, so a row whose path has gone out of date
    // could test nothing useful. An absent key must therefore at least have its parent, and a
    // present one must already hold a string.
    ASSERT_TRUE(optional ? original.contains(pointer.parent_pointer()) : original.at(pointer).is_string()) << c.pointer;
    nlohmann::json doc = original;
    doc[pointer] = c.bad;
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.pointer;
    // Exactly one line: a bad name must not set off follow-on errors elsewhere. This has to stop
    // the test on failure, since errors[0] is read next.
    ASSERT_EQ(result.errors.size(), 1u) << c.pointer << ": " << ::testing::PrintToString(result.errors);
    const std::string expected = dotted(pointer) + ": " + c.expected;
    EXPECT_EQ(result.errors[0].rfind(expected, 0), 0u) << "got      " << result.errors[0] << "\nexpected " << expected;
  }
}

// Numbers that name a level or a truck by its place in a list.
TEST(ContentNamesTest, NumbersThatNameNoEntryAreOneLineAtTheirPath) {
  struct Case {
    const char* pointer;
    int value;
    const char* expected;
  };
  // Both values are the first one past the end: 12 levels allow 0 to 11, and 4 trucks allow 0 to
  // 3.
  const Case kCases[] = {
      {"/menu/mode2Levels/3/level", 12, "menu.mode2Levels[3].level: no level 12 in gameplay.levels (12 levels, 0..11)"},
      {"/gameplay/designerVehicle", 4, "gameplay.designerVehicle: no truck 4 in menu.trucks (4 trucks)"},
  };
  const nlohmann::json original = shipped();
  // The messages quote these counts, so adding a level or a truck to the shipped file stops the
  // test here, before the rows fail in a less obvious way.
  ASSERT_EQ(original["gameplay"]["levels"].size(), 12u);
  ASSERT_EQ(original["menu"]["trucks"].size(), 4u);
  for (const Case& c : kCases) {
    nlohmann::json doc = original;
    doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
    const auto result = scenes::parseContent(doc.dump());
    ASSERT_EQ(result.errors.size(), 1u) << c.pointer << ": " << ::testing::PrintToString(result.errors);
    // Whole-line equality, unlike the name rows, since no list of suggestions follows.
    EXPECT_EQ(result.errors[0], c.expected);
  }
}

// A garage truck is one name in three places: its driving data and its model
// follow it, and a truck missing one of them is one line.
TEST(ContentNamesTest, AGarageTruckNeedsItsDrivingDataAndItsModel) {
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas convert to because they capture nothing.
    void (*edit)(nlohmann::json&);
    const char* expected;
  };
  // Each edit removes one half of a truck that menu.trucks still lists, and the error is reported
  // at the menu entry, not at the table that lost it.
  const Case kCases[] = {
      {"driving data left out", [](nlohmann::json& j) { j["gameplay"]["trucks"].erase(1); },
       "menu.trucks[1].object: no driving data for 'Truck_Ranger' in gameplay.trucks"},
      {"model left out", [](nlohmann::json& j) { j["look"]["models"].erase("Truck_Titan"); },
       "menu.trucks[2].object: no model 'Truck_Titan' in look.models; nearest: "},
  };
  for (const Case& c : kCases) {
    // Read afresh for each case because the edits erase things, and the second case needs the
    // first one's driving data back.
    nlohmann::json doc = shipped();
    c.edit(doc);
    const auto result = scenes::parseContent(doc.dump());
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_EQ(result.errors[0].rfind(c.expected, 0), 0u) << c.name << ": got " << result.errors[0];
  }
}

TEST(ContentNamesTest, TheNearestNamesComeFirstAndCaseIsIgnored) {
  const std::vector<std::string> names{"paint_red", "paint_blue", "grass", "Truck_Hauler"};
  // A limit of 1 gives exactly one name, spelt as in the list and not as in the upper-case query.
  EXPECT_EQ(scenes::nearestNames("PAINT_BLEU", names, 1), std::vector<std::string>{"paint_blue"});
  EXPECT_EQ(scenes::nearestNames("truck_haular", names, 2).front(), "Truck_Hauler");
  // With no candidates the message says the table is empty and leaves out the "nearest" part.
  EXPECT_EQ(scenes::unknownName("paint", "x", "menu.paints", {}), "no paint 'x' in menu.paints (it has none)");
}

}  // namespace

namespace {

// The builders draw some models and materials by name in every level and
// the menu: a look without one of them is refused, naming it.
TEST(ContentNamesTest, ALookWithoutWhatTheScenesDrawByNameIsRefused) {
  const nlohmann::json original = shipped();
  for (const char* table : {"models", "materials"}) {
    std::vector<std::string> names;
    // The table name goes into a std::string first because == on two char pointers would compare
    // addresses, not letters.
    if (std::string(table) == "models") names.assign(std::begin(scenes::drawn::kModels), std::end(scenes::drawn::kModels));
    else names.assign(std::begin(scenes::drawn::kMaterials), std::end(scenes::drawn::kMaterials));
    for (const std::string& name : names) {
      nlohmann::json doc = original;
      // An erase count of 1 proves the shipped look had the name. Without this, a name missing
      // from the start would look like a successful removal.
      ASSERT_EQ(doc["look"][table].erase(name), 1u) << name;
      const auto result = scenes::parseContent(doc.dump());
      const std::string expected = "look." + std::string(table) + ": the scenes draw " +
                                   (std::string(table) == "models" ? "a model '" : "with a material '") + name + "'";
      EXPECT_FALSE(result.content) << name;
      // One match among the errors is enough here. Removing a material can also break the model
      // parts that use it, and each of those may add its own line.
      EXPECT_TRUE(std::any_of(result.errors.begin(), result.errors.end(),
                              [&](const std::string& e) { return e.rfind(expected, 0) == 0; }))
          << name << ": " << ::testing::PrintToString(result.errors);
    }
  }
}

}  // namespace
