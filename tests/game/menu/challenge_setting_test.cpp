// The Challenges list names each level's setting on its button, from the
// content: the level's `setting` and that setting's caption.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

// Each Mode 2 button's setting caption, by button name ("" when it shows none).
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
    std::string& caption = out[button->name()];
    for (engine::Transform* child : button->children()) {
      if (child->name() != "Setting") continue;
      if (auto* text = child->gameObject().getComponent<engine::Text>()) caption = text->text();
    }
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
      {"Level8", "Port"}, {"Level9", "Snow"}, {"Level10", "Night & rain"}, {"Level11", "Quarry"}};
  EXPECT_EQ(captions(shipped()), expected);
}

// The words follow the content: a renamed caption, a level moved to another
// setting, and a setting with no caption (its button shows none).
TEST(ChallengeSettingTest, TheCaptionsComeFromTheContent) {
  scenes::GameContent content = shipped();
  content.look.settings.at("snow").caption = "Blizzard";
  content.gameplay.levels.at(8).setting = "quarry";
  content.look.settings.at("night").caption.clear();
  const std::map<std::string, std::string> shown = captions(std::move(content));
  EXPECT_EQ(shown.at("Level8"), "Quarry");
  EXPECT_EQ(shown.at("Level9"), "Blizzard");
  EXPECT_EQ(shown.at("Level10"), "");
  EXPECT_EQ(shown.at("Level11"), "Quarry");
}

}  // namespace
