// The scene names worked out as the game was built, for the content file it
// ships with, are those the scenes built from that file hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/runner.h"
#include "app/scene_catalog.h"
#include "app/shipped_names.h"
#include "app/ui_names.h"
#include "scenes/content/content.h"
#include "scenes/land_plan.h"
#include "support/temp_dir.h"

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

// The levels' lands a launch reads are what the shipped content works out,
// byte for byte (the land's own test holds the reading to the working out).
TEST(ShippedNamesTest, TheLevelsLandsAreThoseTheShippedContentWorksOut) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  const std::string lands = scenes::packLands(*assets);
  EXPECT_GT(lands.size(), assets->content.gameplay.levels.size() * 1000 * sizeof(float));
  EXPECT_TRUE(app::kShippedSceneNames.lands == lands);
}

// A launch reads the heights it carries only on the very file they were
// worked out for: here they are level 0's, all 7 m, to tell them apart.
TEST(ShippedNamesTest, ALaunchReadsTheHeightsItCarriesOnlyOnTheirOwnFile) {
  std::ifstream in(scenes::defaultContentFile(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::size_t cells = [] {
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    return scenes::levelLand(*scenes::makeAssets(std::move(*loaded.content)), 0)->field()->heights.size();
  }();
  // The packed form: the lands' count; a name's length, the name and the
  // size of its bytes; the bytes.
  std::string heights;
  const auto count = [&heights](std::size_t n) {
    const auto c = static_cast<std::uint32_t>(n);
    heights.append(reinterpret_cast<const char*>(&c), sizeof c);
  };
  count(1);
  count(7);
  heights += "Level_0";
  count(cells * sizeof(float));
  const std::vector<float> sevens(cells, 7.0f);
  heights.append(reinterpret_cast<const char*>(sevens.data()), cells * sizeof(float));
  app::ShippedSceneNames carried = app::kShippedSceneNames;
  carried.lands = heights;
  tumblo::test::TempDir dir{"tumblo-shipped-heights"};
  const std::string edited = (std::filesystem::path(dir.path()) / "game.json").string();
  std::ofstream(edited, std::ios::binary) << bytes.str() << "\n";
  for (const std::string& file : {std::string(), edited}) {
    app::RunOptions options;
    options.content = file;
    options.shippedNames = &carried;
    const auto assets = app::Runner::loadAssets(options);
    ASSERT_TRUE(assets) << file;
    // Held: the field is handed out shared, and the heights live in it.
    const auto field = scenes::levelLand(*assets, 0)->field();
    const std::vector<float>& land = field->heights;
    ASSERT_EQ(land.size(), cells);
    EXPECT_EQ(land == sevens, file.empty()) << "the shipped file reads them; one byte more, it works them out";
  }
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
