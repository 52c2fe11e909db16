#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ContentCase {
  const char* name;
  std::string text;
  const char* expected;
};

// Files that once crashed the game or aborted it; each is refused with
// one line naming the place and exit 2, before anything is built.
TEST(BadInputTest, ContentThatOnceCrashedIsRefusedWithExitTwo) {
  TempDir dir("tumblo-e2e");
  nlohmann::json traffic = nlohmann::json::parse(shippedText());
  traffic["gameplay"]["levels"][0]["traffic"][0] = 5;
  nlohmann::json level = nlohmann::json::parse(shippedText());
  level["gameplay"]["levels"][0] = nullptr;
  nlohmann::json wheelbase = nlohmann::json::parse(shippedText());
  wheelbase["gameplay"]["trucks"][0].erase("wheelbase");
  std::string huge = shippedText();
  huge.replace(huge.find("\"timeLimit\": 100"), 16, "\"timeLimit\": 1e999");
  const ContentCase kCases[] = {
      {"traffic entry a number", traffic.dump(),
       "game.json: gameplay.levels[0].traffic[0]: expected an object, found a number"},
      {"level entry null", level.dump(),
       "game.json: gameplay.levels[0]: expected an object, found null"},
      {"truck without a wheelbase", wheelbase.dump(),
       "game.json: gameplay.trucks[0].wheelbase: missing"},
      {"number too large", huge,
       "game.json: gameplay.levels[0].timeLimit: not valid JSON: number overflow"},
  };
  for (const ContentCase& c : kCases) {
    const auto file = dir.path() / "game.json";
    std::ofstream(file) << c.text;
    const auto r = runProcess({tumbloBinary(), "--content", file.string(), "--data-dir",
                               (dir.path() / "data").string(), "--autoplay"});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find("the content is invalid; not starting"), std::string::npos) << c.name;
  }
}

}  // namespace
