// Levels whose volumes cannot work are refused by the real loader with one
// line at the JSON path; the shipped levels pass.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"
#include "scenes/content/level_shape.h"

namespace {

// Breaks the shipped levels one at a time and checks that the loader refuses each with a single
// message, then tests the overlap rule between footprints on its own. Each row of kShapeCases
// edits a freshly parsed document, which goes back to text and through scenes::parseContent, so
// the real loading path is what gets tested. The rows lean on shipped positions and sizes, such as
// the 9 m trailer. Moving things in the content file can therefore change what a row provokes.
std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns a reference into the document, so an edit made through it lands in the text that is
// parsed. The index counts from 0 as the JSON path does, while the messages number checkpoints and
// obstacles from 1: checkpoints[1] is "checkpoint 2".
nlohmann::json& level(nlohmann::json& j, int i) { return j["gameplay"]["levels"][i]; }

struct ShapeCase {
  const char* name;
  void (*edit)(nlohmann::json&);
  // Looked for anywhere in the line, so a row may give only the part that matters. The bare
  // "overlaps" row does not check the path.
  const char* expected;
};

const ShapeCase kShapeCases[] = {
    {"no checkpoints", [](nlohmann::json& j) { level(j, 2)["checkpoints"] = nlohmann::json::array(); },
     "gameplay.levels[2].checkpoints: expected at least 1"},
    {"time limit zero", [](nlohmann::json& j) { level(j, 0)["timeLimit"] = 0; },
     "gameplay.levels[0].timeLimit: "},
    {"time limit below zero", [](nlohmann::json& j) { level(j, 5)["timeLimit"] = -30; },
     "gameplay.levels[5].timeLimit: "},
    {"checkpoint inside a fatal obstacle",
     [](nlohmann::json& j) { level(j, 1)["obstacles"][0]["at"] = level(j, 1)["checkpoints"][1]["at"]; },
     "gameplay.levels[1].checkpoints[1]: checkpoint 2 lies inside fatal obstacle 1"},
    {"finish inside a fatal obstacle",
     [](nlohmann::json& j) { level(j, 3)["obstacles"][2]["at"] = level(j, 3)["finish"]["at"]; },
     "gameplay.levels[3].finish: the finish lies inside fatal obstacle 3"},
    {"two checkpoints overlapping",
     [](nlohmann::json& j) {
       nlohmann::json& at = level(j, 4)["checkpoints"][2]["at"];
       at = level(j, 4)["checkpoints"][1]["at"];
       // Checkpoint 3 is first put on checkpoint 2, then shifted 3 along the first axis, so the
       // two share ground without coinciding.
       at[0] = at[0].get<double>() + 3.0;
     },
     "gameplay.levels[4].checkpoints[2]: checkpoint 3 overlaps checkpoint 2"},
    {"last checkpoint on the finish",
     [](nlohmann::json& j) {
       nlohmann::json& l = level(j, 3);
       l["checkpoints"][l["checkpoints"].size() - 1]["at"] = l["finish"]["at"];
     },
     "overlaps"},
    {"bay too short for its trailer",
     [](nlohmann::json& j) {
       nlohmann::json& l = level(j, 4);
       l["finish"]["trailerInside"] = true;
       // The message quotes the first and last of these numbers, the ground the volume covers. The
       // middle one plays no part in it.
       l["finish"]["size"] = {5, 5, 6};
     },
     "gameplay.levels[4].finish: the trailer (9.0 m long) cannot stand inside a finish volume of 5.0 by 6.0 m"},
    {"bay with the shared finish size",
     [](nlohmann::json& j) {
       nlohmann::json& l = level(j, 0);
       // No size is set, so the level falls back on the shared one. The expected text stops before
       // the measurements, which leaves that shared size free to change.
       l["finish"]["trailerInside"] = true;
     },
     "gameplay.levels[0].finish: the trailer (9.0 m long) cannot stand inside"},
    {"trailer point on the first checkpoint",
     [](nlohmann::json& j) { level(j, 0)["checkpoints"][0]["at"] = level(j, 0)["trailerPoint"]["at"]; },
     "gameplay.levels[0].checkpoints[0]: checkpoint 1 overlaps the trailer point"},
    {"a hill too steep to climb",
     [](nlohmann::json& j) {
       // The numbers fit a steepest slope of pi/2 times height over radius: 8 / 40 is 20%, times
       // 1.571 gives 31%. Keeping 8 m within 10% takes 8 x 1.571 / 0.10 = 125.7, rounded up to 126
       // m.
       level(j, 7)["hills"] = nlohmann::json::array({{{"at", {0, 0}}, {"radius", 40}, {"height", 8}}});
     },
     "gameplay.levels[7].hills[0]: a hill 8 m high over 40 m climbs 31% at its steepest, more than a loaded truck can (10%); "
     "give it a radius of at least 126 m"},
    {"a hill's top given in three numbers",
     [](nlohmann::json& j) {
       // A low, wide hill, about 3% at its steepest, so the three-number top is the only thing
       // wrong with it.
       level(j, 7)["hills"] = nlohmann::json::array({{{"at", {0, 0, 0}}, {"radius", 200}, {"height", 4}}});
     },
     "gameplay.levels[7].hills[0].at: a hill's top is [x, z]"},
    {"misspelt truck paint", [](nlohmann::json& j) { j["menu"]["trucks"][0]["paint"] = "Rde"; },
     "menu.trucks[0].paint: no paint 'Rde' in menu.paints; nearest: 'paint_red'"},
};

TEST(LevelShapeTest, EachUnplayableLevelGivesOneLineNamingItsPath) {
  for (const ShapeCase& c : kShapeCases) {
    nlohmann::json doc = nlohmann::json::parse(shippedText());
    c.edit(doc);
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.name;
    // One fault must give one line, and errors[0] below needs it to exist.
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_NE(result.errors[0].find(c.expected), std::string::npos) << c.name << ": got " << result.errors[0];
  }
}

TEST(LevelShapeTest, FootprintsOverlapOnlyWhenTheyShareGround) {
  using scenes::Footprint;
  struct Case {
    Footprint a, b;
    bool overlap;
  };
  // Worked from the numbers: a 4 by 4 box turned 45 degrees reaches 2.83 from its centre, so at
  // 4.5 its corner comes to 1.67, inside the other box's edge at 2, and at 5.0 only to 2.17. Each
  // 1 by 60 box at 45 degrees reaches about 21.57 sideways, so a pair meets at 42 apart but not at
  // 44, the limit being about 43.1.
  const Case kCases[] = {
      {{{0, 0}, 0, {4, 4}}, {{3, 0}, 0, {4, 4}}, true},
      {{{0, 0}, 0, {4, 4}}, {{4, 0}, 0, {4, 4}}, false},   // edges touch
      {{{0, 0}, 0, {4, 4}}, {{4.5f, 0}, 45, {4, 4}}, true}, // a corner reaches in
      {{{0, 0}, 0, {4, 4}}, {{5.0f, 0}, 45, {4, 4}}, false},
      {{{0, 0}, 0, {2, 20}}, {{0, 9}, 90, {2, 20}}, true},  // a cross
      {{{0, 0}, 30, {2, 2}}, {{0, 0}, 30, {1, 1}}, true},   // one inside the other
      // Long boxes whose far ends meet, and far apart.
      {{{0, 0}, 45, {1, 60}}, {{42.0f, 0}, -45, {1, 60}}, true},
      {{{0, 0}, 45, {1, 60}}, {{44.0f, 0}, -45, {1, 60}}, false},
      {{{0, 0}, 0, {4, 4}}, {{500.0f, 300.0f}, 10, {4, 4}}, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(scenes::overlaps(c.a, c.b), c.overlap) << c.b.centre.x << " " << c.b.heading;
    // The answer must not depend on which footprint is given first.
    EXPECT_EQ(scenes::overlaps(c.b, c.a), c.overlap) << c.b.centre.x << " " << c.b.heading;
  }
}

}  // namespace
