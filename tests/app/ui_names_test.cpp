// The UI section's names of objects and scenes resolve against the scenes as
// the content builds them: one line for each that does not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ui_names.h"
#include "scenes/content/content.h"

namespace {

std::vector<std::string> problemsWith(void (*edit)(nlohmann::json& ui)) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  EXPECT_TRUE(loaded.content);
  if (!loaded.content) return {"content did not load"};
  nlohmann::json ui = *loaded.content->ui;
  edit(ui);
  loaded.content->ui = std::make_shared<const nlohmann::json>(std::move(ui));
  return app::checkUiNames(*scenes::makeAssets(std::move(*loaded.content)));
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
