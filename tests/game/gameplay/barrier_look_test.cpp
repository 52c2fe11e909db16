// A fatal barrier shows where it stands: a long one is drawn all along its
// length, not as two pieces at its ends with an unseen wall between.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

TEST(BarrierLookTest, ALongBarrierIsDrawnAlongItsWholeLength) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  // A copy, because the content is moved into the assets below while the obstacles are still
  // needed after the level is built.
  const scenes::LevelContent level = loaded.content->gameplay.levels.at(0);
  engine::Runtime rt;
  loaded.content->gameplay.designerLevel = 0;
  game::Main_Menu::levelNum = 0;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  int longOnes = 0;
  for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
    const glm::vec3 size = level.obstacles[i].size;
    // The longer horizontal side counts as the length: a size of 1 by 12 runs along z with length
    // 12. Equal sides fall to x.
    const bool alongZ = size.z > size.x;
    const float length = std::max(size.x, size.z);
    if (length < 8.0f) continue;
    ++longOnes;
    engine::GameObject* block = engine::GameObject::find("Obstacle_" + std::to_string(i));
    ASSERT_NE(block, nullptr) << i;
    // Where along its length the drawn barrier has anything.
    std::vector<float> along;
    for (engine::MeshRenderer* r : block->getComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->mesh()) continue;
      const glm::mat4 m = r->transform().localToWorldMatrix();
      for (const auto& v : r->mesh()->vertices) {
        // Takes the vertex from mesh space to world space and on into the block's own space, so
        // the block's position and heading drop out and the ends lie around plus and minus half
        // the length.
        const glm::vec3 local = block->transform().inverseTransformPoint(glm::vec3(m * glm::vec4(v.position, 1.0f)));
        along.push_back(alongZ ? local.z : local.x);
      }
    }
    ASSERT_FALSE(along.empty()) << "obstacle " << i << " is not drawn";
    std::sort(along.begin(), along.end());
    // For a 12 m barrier the lowest value must be under -5.5 and the highest over 5.5.
    EXPECT_LT(along.front(), -length * 0.5f + 0.5f) << "obstacle " << i;
    EXPECT_GT(along.back(), length * 0.5f - 0.5f) << "obstacle " << i;
    float gap = 0.0f;
    // With the values sorted, the largest step between neighbours is the longest stretch without a
    // vertex. Pieces covering -6 to -5 and 5 to 6 would give 10 and fail. Vertices alone count, so
    // a long plain face needs some along its length.
    for (std::size_t k = 1; k < along.size(); ++k) gap = std::max(gap, along[k] - along[k - 1]);
    EXPECT_LT(gap, 2.0f) << "obstacle " << i << " (" << length << " m) leaves an unseen stretch";
  }
  EXPECT_GT(longOnes, 0) << "level 1 has no long barrier to look at";
}

}  // namespace
