// The UI section's names of objects and scenes resolve against the scenes as
// the content builds them: one line for each that does not.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/scene_catalog.h"
#include "app/shipped_names.h"
#include "app/ui_names.h"
#include "scenes/content/content.h"

namespace {

std::vector<std::string> problemsWith(const std::function<void(nlohmann::json& ui)>& edit) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  EXPECT_TRUE(loaded.content);
  if (!loaded.content) return {"content did not load"};
  nlohmann::json ui = *loaded.content->ui;
  edit(ui);
  loaded.content->ui = std::make_shared<const nlohmann::json>(std::move(ui));
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  std::vector<std::string> built = app::checkUiNames(*assets);
  // No builder reads the skin, so the shipped file's names, worked out as the
  // game was built, judge an edited skin with the very same lines.
  EXPECT_EQ(app::checkUiNames(*assets, app::kShippedSceneNames.records), built);
  return built;
}

void rename(nlohmann::json& table, const char* from, const char* to) {
  ASSERT_TRUE(table.contains(from)) << from;
  table[to] = table[from];
  table.erase(from);
}

TEST(UiNamesTest, TheShippedSkinNamesOnlyWhatTheScenesBuild) {
  EXPECT_EQ(problemsWith([](nlohmann::json&) {}), std::vector<std::string>{});
}

TEST(UiNamesTest, EachNameNoSceneBuildsIsOneLineWithTheNearest) {
  struct Case {
    void (*edit)(nlohmann::json&);
    const char* expected;
  };
  const Case kCases[] = {
      {[](nlohmann::json& ui) { rename(ui["widgets"], "Main_Menu_Panel/Start", "Main_Menu_Panel/Strat"); },
       "ui.widgets.Main_Menu_Panel/Strat: no object 'Main_Menu_Panel/Strat' in the scenes; nearest: "
       "'Main_Menu_Panel/Start'"},
      {[](nlohmann::json& ui) { rename(ui["widgets"], "Horn1btn", "Horn1btm"); },
       "ui.widgets.Horn1btm: no object 'Horn1btm' in the scenes; nearest: 'Horn1btn'"},
      {[](nlohmann::json& ui) { rename(ui["places"], "Levelselection_MD1/Level0", "Levelselection_MD3/Level0"); },
       "ui.places.Levelselection_MD3/Level0: no object 'Levelselection_MD3/Level0' in the scenes; nearest: "
       "'Levelselection_MD1/Level0'"},
      // A child under a parent that does not have it.
      {[](nlohmann::json& ui) { ui["places"]["Level3/Locked"] = ui["places"]["Level3/Open"]; },
       "ui.places.Level3/Locked: no object 'Level3/Locked' in the scenes; nearest: "},
      {[](nlohmann::json& ui) { rename(ui["screens"], "Start", "Splash"); },
       "ui.screens.Splash: no scene 'Splash'; nearest: "},
      // Words the front end draws by.
      {[](nlohmann::json& ui) { ui["widgets"]["Main_Menu_Panel/Exit"]["style"] = "secondry"; },
       "ui.widgets.Main_Menu_Panel/Exit.style: no style 'secondry'; the front end knows 'secondary', "},
      {[](nlohmann::json& ui) { ui["widgets"]["Back"]["role"] = "close"; },
       "ui.widgets.Back.role: no role 'close'; the front end knows 'back'"},
      {[](nlohmann::json& ui) { ui["places"]["Back"]["anchor"] = "bottom-lef"; },
       "ui.places.Back.anchor: no anchor 'bottom-lef'; the front end knows 'bottom-left', "},
      {[](nlohmann::json& ui) { ui["hud"]["gas"]["anchor"] = "center"; },
       "ui.hud.gas.anchor: no anchor 'center'; the front end knows 'centre', "},
  };
  for (const Case& c : kCases) {
    const std::vector<std::string> problems = problemsWith(c.edit);
    ASSERT_EQ(problems.size(), 1u) << c.expected << "\n" << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
  }
}

// The ad test panel is built only when the content asks for it; the skin
// may dress it either way.
TEST(UiNamesTest, PartsBuiltOnlyUnderASwitchStillResolve) {
  EXPECT_EQ(problemsWith([](nlohmann::json& ui) { ui["places"]["Testingads"] = {{"anchor", "right"}}; }),
            std::vector<std::string>{});
}

// Names are met as the scenes are walked, and the full lists gathered only
// for a name no scene builds: every name and pair the lists hold is met, and
// exactly the unknown ones among them are reported.
TEST(UiNamesTest, EveryNameTheScenesBuildResolvesAndOnlyUnknownOnesAreReported) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  auto everything = scenes::makeAssets(scenes::GameContent(*loaded.content));
  scenes::GameAssets withPanel = *everything;
  withPanel.content.ads.testPanel = true;
  std::set<std::string> names;
  for (const app::SceneNames& s : app::buildSceneNames(withPanel)) {
    names.insert(s.plain.begin(), s.plain.end());
    names.insert(s.paired.begin(), s.paired.end());
  }
  ASSERT_GT(names.size(), 1000u);
  ASSERT_TRUE(names.count("Main_Menu_Panel/Start"));
  ASSERT_TRUE(names.count("AdsCanvas/Timer_Panel"));
  const auto placeAll = [&](nlohmann::json& ui) {
    for (const std::string& name : names) ui["places"][name] = {{"anchor", "centre"}};
  };
  EXPECT_EQ(problemsWith(placeAll), std::vector<std::string>{});
  const std::vector<std::string> problems = problemsWith([&](nlohmann::json& ui) {
    placeAll(ui);
    ui["places"]["Main_Menu_Panel/Nowhere"] = {{"anchor", "centre"}};
    ui["places"]["Nowhere"] = {{"anchor", "centre"}};
  });
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0].rfind("ui.places.Main_Menu_Panel/Nowhere: no object", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("ui.places.Nowhere: no object", 0), 0u) << problems[1];
}

// The start-up keeps its ad canvas across loads and the menu its services:
// they are the scenes' objects as built, which the skin may dress too.
TEST(UiNamesTest, ObjectsKeptAcrossLoadsResolve) {
  EXPECT_EQ(problemsWith([](nlohmann::json& ui) {
              ui["places"]["AdsCanvas/Timer_Panel"] = {{"anchor", "centre"}};
              ui["places"]["CountdownDisplay"] = {{"anchor", "top"}};
              ui["places"]["Services"] = {{"anchor", "left"}};
            }),
            std::vector<std::string>{});
}

}  // namespace
