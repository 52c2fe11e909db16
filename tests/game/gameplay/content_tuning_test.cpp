// The level takes its trigger boxes and truck paints from the content.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/texture.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

glm::vec3 triggerSize(engine::Scene& scene, const char* object) {
  engine::GameObject* o = scene.find(object);
  auto* box = o ? o->getComponent<engine::BoxCollider>() : nullptr;
  return box ? box->size() : glm::vec3(-1.0f);
}

TEST(ContentTuningTest, TriggerSizesAndTruckPaintsComeFromTheContent) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  scenes::GameContent content = std::move(*loaded.content);
  content.gameplay.triggers = {{9.0f, 4.5f, 7.0f}, {13.0f, 6.0f, 5.0f}, {15.0f, 5.5f, 9.0f}};
  const glm::vec3 paint{0.25f, 0.5f, 0.75f};
  content.menu.trucks[0].paintColour = paint;
  game::Main_Menu::levelNum = 0;

  engine::Runtime rt;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(content)));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  engine::Scene& level = rt.scenes().activeScene();
  EXPECT_EQ(triggerSize(level, "TrailerPoint"), glm::vec3(9.0f, 4.5f, 7.0f));
  EXPECT_EQ(triggerSize(level, "CheckPoint_0"), glm::vec3(13.0f, 6.0f, 5.0f));
  EXPECT_EQ(triggerSize(level, "FinishTrigger"), glm::vec3(15.0f, 5.5f, 9.0f));

  // Some renderer of the first truck wears the paint.
  engine::GameObject* truck = level.find("Truck_Hauler");
  ASSERT_TRUE(truck);
  bool painted = false;
  for (auto* r : truck->getComponentsInChildren<engine::MeshRenderer>(true)) {
    const auto material = r->sharedMaterial();
    const auto texture = material ? material->mainTexture() : nullptr;
    painted = painted || (texture && glm::vec3(texture->color) == paint);
  }
  EXPECT_TRUE(painted);
}

}  // namespace
