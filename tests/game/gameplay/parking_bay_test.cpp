// A bay finish: the level ends when the hitched trailer stands wholly in the
// bay, never when the cab alone drives in. (Backing a trailer in to finish is
// driven end to end by GameplayDriveTest on the levels with bays.)
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/ParkingBay.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

using engine::GameObject;

// The bay is a trigger box 5 wide and 14 long, turned 30 degrees, and the footprint tried in it is
// 2.4 by 9. That leaves 2.5 - 1.2 = 1.3 to either side and 7 - 4.5 = 2.5 at either end, so the
// sideways and lengthwise offsets below are chosen around those margins.
TEST(ParkingBayTest, HoldsAFootprintOnlyWhenEveryCornerIsInside) {
  engine::Runtime rt;
  GameObject& o = GameObject::create("Bay");
  o.transform().setPosition({10.0f, 0.0f, 20.0f});
  o.transform().setRotation(engine::quatFromEuler({0.0f, 30.0f, 0.0f}));
  auto& box = o.addComponent<engine::BoxCollider>();
  box.setIsTrigger(true);
  box.setSize({5.0f, 5.0f, 14.0f});
  box.setCenter({0.0f, 2.5f, 0.0f});
  auto& bay = o.addComponent<game::ParkingBay>();
  const float h = glm::radians(30.0f);
  // Heading runs from +z toward +x, so at 30 degrees fwd is (0.5, 0, 0.87) and right is (0.87, 0,
  // -0.5). Offsets along them follow the bay's own axes, not the world's.
  const glm::vec3 fwd(std::sin(h), 0.0f, std::cos(h)), right(fwd.z, 0.0f, -fwd.x);
  const glm::vec3 c(10.0f, 0.5f, 20.0f);
  struct Case {
    const char* name;
    glm::vec3 at;
    float heading;
    bool inside;
  };
  // The turned case keeps its centre and fails on width: 1.2 * cos 20 + 4.5 * sin 20 is about
  // 2.67, over the half width of 2.5. A half turn covers the same rectangle, so 210 degrees passes
  // like 30.
  const Case kCases[] = {
      {"centred along the bay", c, 30.0f, true},
      {"a metre to one side", c + right * 1.0f, 30.0f, true},
      {"a metre and a half to one side", c + right * 1.5f, 30.0f, false},
      {"two metres short of the back", c + fwd * 2.0f, 30.0f, true},
      {"sticking three metres out", c + fwd * 3.0f, 30.0f, false},
      {"turned 20 degrees", c, 50.0f, false},
      {"backed in the other way round", c, 210.0f, true},
      {"outside altogether", c + right * 10.0f, 30.0f, false},
  };
  for (const Case& k : kCases) EXPECT_EQ(bay.Holds(k.at, k.heading, {2.4f, 9.0f}), k.inside) << k.name;
}

TEST(ParkingBayTest, TheCabAloneInTheBayDoesNotFinishTheLevel) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  int level = -1;
  const auto& levels = loaded.content->gameplay.levels;
  for (std::size_t i = 0; i < levels.size() && level < 0; ++i) {
    if (levels[i].finishTrailerInside) level = static_cast<int>(i);
  }
  ASSERT_GE(level, 0) << "no level ends in a bay";
  // Copied, because the content is moved into the assets below and the finish pose is still needed
  // after that.
  const scenes::LevelContent data = levels[static_cast<std::size_t>(level)];
  engine::Runtime rt;
  loaded.content->gameplay.designerLevel = level;
  game::Main_Menu::levelNum = level;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  game::Game_Manager* gm = game::Game_Manager::_Instance.get();
  ASSERT_NE(gm, nullptr);
  for (int i = 0; i < 60 * 20 && !gm->Drive_convas->activeSelf(); ++i) rt.step();
  ASSERT_TRUE(gm->Drive_convas->activeSelf());
  // The truck, without its trailer, put straight into the bay.
  GameObject& truck = *gm->Vehicle_Selected;
  truck.transform().setPositionAndRotation(data.finish.at, engine::quatFromEuler({0.0f, data.finish.heading, 0.0f}));
  rt.stepSeconds(2.0);
  // This panel comes up at once on a finish and Complete_Panel only six seconds later, so within
  // these two seconds this is the check that would notice a false finish.
  EXPECT_FALSE(gm->BeforeComplete_Panel->activeSelf());
  EXPECT_FALSE(gm->Complete_Panel->activeSelf());
  GameObject* finish = GameObject::find("FinishTrigger");
  ASSERT_NE(finish, nullptr);
  EXPECT_TRUE(finish->activeInHierarchy()) << "the bay still waits for the trailer";
}

}  // namespace
