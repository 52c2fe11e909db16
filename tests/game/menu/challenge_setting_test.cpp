// The Challenges list shows each level's setting on its button, from the
// content: the level's `setting`, that setting's caption and its glyph.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

// Each Mode 2 button's setting caption and glyph ("caption|picture"), by
// button name; an empty side is not shown.
std::map<std::string, std::string> captions(scenes::GameContent content) {
  engine::Runtime rt;
  game::Main_Menu::levelNum = 0;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(content)));
  rt.scenes().loadNow(scenes::kMenuScene);
  rt.step();
  std::map<std::string, std::string> out;
  engine::GameObject* list = rt.scenes().activeScene().find("Levelselection_MD2");
  if (!list) return out;
  for (engine::Transform* button : list->transform().children()) {
    if (button->name().rfind("Level", 0) != 0) continue;
    std::string caption, picture;
    for (engine::Transform* child : button->children()) {
      auto* text = child->gameObject().getComponent<engine::Text>();
      auto* image = child->gameObject().getComponent<engine::Image>();
      if (child->name() == "Setting" && text) caption = text->text();
      if (child->name() == "SettingPicture" && image) picture = image->sprite();
    }
    out[button->name()] = caption + "|" + picture;
  }
  return out;
}

scenes::GameContent shipped() {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  EXPECT_TRUE(loaded.content) << (loaded.errors.empty() ? "" : loaded.errors.front());
  return loaded.content ? std::move(*loaded.content) : scenes::GameContent{};
}

TEST(ChallengeSettingTest, EachChallengeButtonNamesItsLevelsSetting) {
  const std::map<std::string, std::string> expected{
      {"Level8", "Port|setting_port"},
      {"Level9", "Snow|setting_snow"},
      {"Level10", "Night & rain|setting_night"},
      {"Level11", "Quarry|setting_quarry"}};
  EXPECT_EQ(captions(shipped()), expected);
}

// They follow the content: a renamed caption, a level moved to another
// setting, a setting with no caption and one with no glyph.
TEST(ChallengeSettingTest, TheCaptionsComeFromTheContent) {
  scenes::GameContent content = shipped();
  content.look.settings.at("snow").caption = "Blizzard";
  content.gameplay.levels.at(8).setting = "quarry";
  content.look.settings.at("night").caption.clear();
  content.look.settings.at("snow").picture.clear();
  const std::map<std::string, std::string> shown = captions(std::move(content));
  EXPECT_EQ(shown.at("Level8"), "Quarry|setting_quarry");
  EXPECT_EQ(shown.at("Level9"), "Blizzard|");
  EXPECT_EQ(shown.at("Level10"), "|setting_night");
  EXPECT_EQ(shown.at("Level11"), "Quarry|setting_quarry");
}

}  // namespace
