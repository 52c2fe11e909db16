// The scene names worked out as the game was built, for the content file it
// ships with, are those the scenes built from that file hold.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_catalog.h"
#include "app/shipped_names.h"
#include "app/ui_names.h"
#include "scenes/content/content.h"

namespace {

// Each scene's names, as a walk of them meets them.
std::vector<app::SceneNames> collect(const std::function<void(const std::function<void(std::string_view)>&,
                                                              const app::NameVisit&)>& walk) {
  std::vector<app::SceneNames> out;
  walk([&](std::string_view scene) { out.emplace_back().scene = scene; },
       [&](std::string_view scene, const std::string& name, const std::string* parent) {
         EXPECT_EQ(scene, out.back().scene);
         out.back().plain.push_back(name);
         if (parent) out.back().paired.push_back(*parent + "/" + name);
       });
  return out;
}

TEST(ShippedNamesTest, WorkedOutFromTheShippedFileByteForByte) {
  std::ifstream in(scenes::defaultContentFile(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ASSERT_GT(bytes.str().size(), 1000u);
  EXPECT_TRUE(app::kShippedSceneNames.content == bytes.str()) << "the build's names are of another file";
  EXPECT_FALSE(app::kShippedSceneNames.records.empty());
  // Its content, packed as the launch reads it; empty would mean a member
  // the packed form leaves out holds a value of its own in the shipped file.
  EXPECT_FALSE(app::kShippedSceneNames.packed.empty());
  EXPECT_TRUE(app::kShippedSceneNames.packed == scenes::packContent(bytes.str()));
  // Kept because the skin check passes on them: a launch on the file skips it.
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  EXPECT_TRUE(app::checkUiNames(*assets, app::kShippedSceneNames.records).empty());
}

// Every scene, every object, in the order a build meets them, with every
// optional part built: what the skin check would otherwise build to learn.
TEST(ShippedNamesTest, EqualToAFullBuildOfEveryScene) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  scenes::GameAssets withPanel = *assets;
  withPanel.content.ads.testPanel = true;
  const std::vector<app::SceneNames> built = app::buildSceneNames(withPanel);
  const std::vector<app::SceneNames> shipped = collect([](const auto& begin, const auto& visit) {
    app::visitNameRecords(app::kShippedSceneNames.records, begin, visit);
  });
  ASSERT_EQ(built.size(), 3u);
  ASSERT_EQ(shipped.size(), built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(shipped[i].scene, built[i].scene);
    EXPECT_GT(built[i].plain.size(), 10u) << built[i].scene;
    EXPECT_EQ(shipped[i].plain, built[i].plain) << built[i].scene;
    EXPECT_EQ(shipped[i].paired, built[i].paired) << built[i].scene;
  }
  // Made now the same way, the records are the same bytes.
  std::string records, error;
  ASSERT_TRUE(app::skinNameRecords(*assets, records, error)) << error;
  EXPECT_TRUE(records == app::kShippedSceneNames.records);
}

}  // namespace
