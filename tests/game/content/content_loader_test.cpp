/*
 * Checks how game content is read, starting from the content file at the default path. The file is
 * loaded as it stands to look at its audio, and its text is also parsed into a JSON document that
 * a table of small edits breaks in one place at a time. An edited document goes back to text and
 * through parseContent, which must give no content and a single error naming the path. Input that
 * can't be read or isn't a valid document must come back as an error entry too, not as an
 * exception.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scenes/content.h"

namespace {

// Stream buffer iterators copy the characters as they are, whitespace included. A file that can't
// be opened gives an empty string, on which the JSON parse in the test would throw.
std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ContentLoaderTest, ShippedContentLoadsWithEveryClip) {
  const auto result = scenes::loadContent(scenes::defaultContentFile());
  // front() may not be called on an empty list, hence the check before the message is built.
  ASSERT_TRUE(result.content) << (result.errors.empty() ? "" : result.errors.front());
  const auto& audio = result.content->audio;
  EXPECT_EQ(audio.altMusic.size(), 3u);
  EXPECT_EQ(audio.horns.size(), 2u);
  EXPECT_FALSE(audio.click.notes.empty());
  EXPECT_NEAR(audio.menuMusic.notes.front().frequency, 261.63, 0.01);  // C4
}

struct BadCase {
  const char* name;
  // Applied to the shipped document, so each case breaks exactly one thing.
  void (*edit)(nlohmann::json&);
  // Looked for as a substring, so the error may hold more text around it.
  const char* expected;
};

const BadCase kBadCases[] = {
    {"missing flag", [](nlohmann::json& j) { j["flags"].erase("levelLock"); },
     "flags.levelLock: missing"},
    {"flag of wrong type", [](nlohmann::json& j) { j["flags"]["testMode"] = "yes"; },
     "flags.testMode: expected true or false, found a string"},
    {"unknown key", [](nlohmann::json& j) { j["flags"]["levelLok"] = true; },
     "flags.levelLok: unknown key"},
    {"bad note", [](nlohmann::json& j) { j["audio"]["altMusic"][1]["notes"] = "C4:1 H9:1"; },
     "audio.altMusic[1].notes: bad note 'H9:1'"},
    {"volume out of range", [](nlohmann::json& j) { j["audio"]["click"]["volume"] = 3; },
     "audio.click.volume: 3 is outside the range 0.0..1.0"},
    {"empty track list", [](nlohmann::json& j) { j["audio"]["altMusic"] = nlohmann::json::array(); },
     "audio.altMusic: expected at least 1 entries, found 0"},
    {"section not an object", [](nlohmann::json& j) { j["audio"] = 5; },
     "audio: expected an object, found a number"},
    {"wrong version", [](nlohmann::json& j) { j["version"] = 2; },
     "version: this game reads version 1, found 2"},
    {"memory override negative", [](nlohmann::json& j) { j["flags"]["deviceMemoryMb"] = -1; },
     "flags.deviceMemoryMb: -1 is outside 0..1048576"},
};

TEST(ContentLoaderTest, EachBrokenFileGivesOneLineNamingItsPath) {
  for (const BadCase& c : kBadCases) {
    // Parsed afresh for each case, so an edit can't carry over into the next one.
    nlohmann::json doc = nlohmann::json::parse(shippedText());
    c.edit(doc);
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.name;
    // Ends the whole test when the count is wrong, since errors[0] is read next; the later cases
    // then don't run.
    ASSERT_EQ(result.errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(result.errors);
    EXPECT_NE(result.errors[0].find(c.expected), std::string::npos)
        << c.name << ": got " << result.errors[0];
  }
}

TEST(ContentLoaderTest, UnreadableOrMalformedFilesAreReportedNotThrown) {
  auto r = scenes::parseContent("{\"version\": 1,");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("not valid JSON"), std::string::npos);
  // Well-formed JSON, but an array at the top where the other documents here have an object.
  r = scenes::parseContent("[1, 2]");
  ASSERT_EQ(r.errors.size(), 1u);
  r = scenes::loadContent("/nonexistent/game.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("cannot be read"), std::string::npos);
}

}  // namespace
