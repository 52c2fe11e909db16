// A level's setting in the content: the shipped Mode 2 levels each name
// one, and every broken setting is one line naming its JSON path.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"

namespace {

// Checks the settings from two sides: what the shipped levels choose, and what the loader says
// when a setting is broken. The first test loads the file and follows each Mode 2 entry of the
// menu to its level, and from there to the setting in the look. The table test edits a copy of the
// document and expects one error for each edit. The last test shows which parts may be left out
// and what value stands in for them.
std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingContentTest, EachModeTwoLevelHasItsOwnSettingAndModeOneKeepsTheDay) {
  const auto result = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(result.content) << result.errors.front();
  const scenes::GameContent& c = *result.content;
  std::set<std::string> seen;
  for (const scenes::Mode2LevelContent& m : c.menu.mode2Levels) {
    // Guards the indexing below. A negative level turns into a huge number in the cast and fails
    // here too.
    ASSERT_LT(static_cast<std::size_t>(m.level), c.gameplay.levels.size());
    const std::string& name = c.gameplay.levels[static_cast<std::size_t>(m.level)].setting;
    // setting() returns null for a name the look does not have.
    ASSERT_NE(c.look.setting(name), nullptr) << "Mode 2 level " << m.level + 1 << " has no setting";
    // insert reports false in second when the name is already in the set, which is how a shared
    // setting shows up.
    EXPECT_TRUE(seen.insert(name).second) << "two Mode 2 levels share '" << name << "'";
  }
  // The exact set, so a fifth setting, or a renamed one, has to be entered here as well.
  EXPECT_EQ(seen, (std::set<std::string>{"port", "snow", "night", "quarry"}));
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    // The first eight levels are Mode 1, and an empty name means the level has no setting of its
    // own.
    if (i < 8) {
      EXPECT_EQ(c.gameplay.levels[i].setting, "") << "Mode 1 level " << i + 1;
    }
  }
  // What makes each one read at a glance.
  EXPECT_EQ(c.look.setting("snow")->weather, "snow");
  EXPECT_EQ(c.look.setting("night")->weather, "rain");
  EXPECT_GT(c.look.setting("night")->lights, 0.0f);
  // A top of the sky with hardly any blue is what passes for dark here.
  EXPECT_LT(c.look.setting("night")->skyTop.b, 0.1f);
  EXPECT_EQ(c.look.setting("quarry")->weather, "dust");
  EXPECT_EQ(c.look.setting("port")->lights, 0.0f);
}

struct BadSetting {
  const char* name;
  void (*edit)(nlohmann::json&);
  // Searched for anywhere in the error line. Several rows stop early, leaving out the suggestions
  // or the allowed range that may follow.
  const char* expected;
};

// Most rows change one value of a setting, and the "Snow" row shows that names are matched by
// case, since "snow" does exist. An unknown key such as "fogg" is an error and is not skipped, so
// a misspelling cannot quietly lose its effect. A sun pointing {0, 0, 0} has the right form but no
// direction.
const BadSetting kBadSettings[] = {
    {"level naming no setting", [](nlohmann::json& j) { j["gameplay"]["levels"][8]["setting"] = "moon"; },
     "gameplay.levels[8].setting: no setting 'moon' in look.settings"},
    {"Mode 1 level naming no setting", [](nlohmann::json& j) { j["gameplay"]["levels"][0]["setting"] = "Snow"; },
     "gameplay.levels[0].setting: no setting 'Snow' in look.settings"},
    {"setting not a string", [](nlohmann::json& j) { j["gameplay"]["levels"][9]["setting"] = 3; },
     "gameplay.levels[9].setting: expected a string, found a number"},
    {"unknown weather", [](nlohmann::json& j) { j["look"]["settings"]["snow"]["weather"]["kind"] = "hail"; },
     "look.settings.snow.weather.kind: expected none, rain, snow or dust, found 'hail'"},
    {"ground of no material", [](nlohmann::json& j) { j["look"]["settings"]["quarry"]["ground"] = "lava"; },
     "look.settings.quarry.ground: no material 'lava' in look.materials"},
    {"setting scenery of no model", [](nlohmann::json& j) { j["look"]["settings"]["port"]["scenery"][0]["model"] = "ghost"; },
     "look.settings.port.scenery[0].model: no model 'ghost'"},
    {"misspelt key", [](nlohmann::json& j) { j["look"]["settings"]["night"]["fogg"] = 1; },
     "look.settings.night.fogg: unknown key"},
    {"scenery on no side", [](nlohmann::json& j) { j["look"]["settings"]["port"]["scenery"][0]["side"] = "up"; },
     "look.settings.port.scenery[0].side: expected left, right or both, found 'up'"},
    {"sun from nowhere", [](nlohmann::json& j) { j["look"]["settings"]["port"]["sun"]["toward"] = {0, 0, 0}; },
     "look.settings.port.sun.toward: needs a direction"},
    {"lamp without a place", [](nlohmann::json& j) { j["look"]["settings"]["night"]["scenery"][0]["lamp"].erase("at"); },
     "look.settings.night.scenery[0].lamp.at: missing"},
    {"floor of no material", [](nlohmann::json& j) { j["look"]["world"]["floorMaterial"] = "lava"; },
     "look.world.floorMaterial: no material 'lava' in look.materials"},
    {"unknown season sky", [](nlohmann::json& j) { j["look"]["world"]["skies"]["dusk"] = {0.5, 0.3, 0.2}; },
     "look.world.skies.dusk: unknown key"},
    {"fog out of range", [](nlohmann::json& j) { j["look"]["settings"]["quarry"]["fog"]["density"] = 2; },
     "look.settings.quarry.fog.density: 2 is outside the range"},
};

TEST(SettingContentTest, EachBrokenSettingIsOneLineNamingItsPath) {
  const nlohmann::json shipped = nlohmann::json::parse(shippedText());
  for (const BadSetting& c : kBadSettings) {
    // A copy for each row, so that one edit does not carry over into the next and add a second
    // error.
    nlohmann::json doc = shipped;
    c.edit(doc);
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.name;
    // Must hold before errors[0] is read, and shows that a broken setting is reported once, not
    // again by each level that uses it.
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_NE(result.errors[0].find(c.expected), std::string::npos) << c.name << ": got " << result.errors[0];
  }
}

TEST(SettingContentTest, ALevelWithoutASettingAndASettingWithoutWeatherAreFine) {
  nlohmann::json doc = nlohmann::json::parse(shippedText());
  // The loader accepts a level with no setting, so the rule that each Mode 2 level has one is held
  // by the first test and not by parseContent.
  doc["gameplay"]["levels"][8].erase("setting");
  doc["look"]["settings"]["snow"].erase("weather");
  const auto result = scenes::parseContent(doc.dump());
  ASSERT_TRUE(result.content) << ::testing::PrintToString(result.errors);
  EXPECT_EQ(result.content->gameplay.levels[8].setting, "");
  // Weather left out reads as "none", the same word the content can write for it.
  EXPECT_EQ(result.content->look.setting("snow")->weather, "none");
}

}  // namespace
