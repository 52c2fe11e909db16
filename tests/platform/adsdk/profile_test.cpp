/*
 * Checks how ad profiles are read from JSON. The profiles in the content folder must load without
 * a log line, settings must override defaults in the right order, and a wrong setting must be
 * reported by its path while the default stays in force. Parsing collects problems in a list the
 * caller passes in, whereas loading from a file reports through the runtime's log, so the file
 * tests need a runtime and a log capture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "adsdk_test_support.h"
#include "support/log_capture.h"

namespace {

using namespace adsdk;
using namespace adsdk_test;
using nlohmann::json;

// Goes up from this source file: adsdk, platform, tests, then the root that holds `content`.
// Moving the file to another depth breaks the path, and the sources must still be where they were
// compiled.
fs::path profileFolder() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content" / "ads_profiles";
}

TEST(AdSdkProfileTest, ShippedProfilesReadWithoutProblems) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(profileFolder())) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    engine::Runtime rt;
    tumblo::test::LogCapture log{rt};
    const Profile p = Profile::loadFile(entry.path());
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // line, so `front()` is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    // An ad closed early must not stay longer than one watched to its end.
    EXPECT_GE(p.format(Format::Rewarded).watchSeconds, p.format(Format::Rewarded).earlyCloseSeconds);
  }
  // Without this floor, a folder with no profiles in it would pass, as the loop would check
  // nothing.
  EXPECT_GE(files, 2);
}

// The "all" block is the base and a format's own block goes on top: app-open gets 0.25 from "all",
// while rewarded ends at its own 0.75. The single number 2 for a latency fills the range, so its
// maximum reads 2.0.
TEST(AdSdkProfileTest, FieldsOverrideDefaultsAndAllAppliesToEveryFormat) {
  std::vector<std::string> problems;
  const Profile p = Profile::fromJson(json::parse(R"({
    "seed": 99,
    "consent": {"required": true, "userAccepts": false},
    "formats": {"all": {"fillRate": 0.25, "loadLatency": 2},
                "rewarded": {"fillRate": 0.75, "paid": {"currency": "EUR", "precision": "Precise"}}}
  })"), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(p.seed, 99u);
  EXPECT_TRUE(p.consent.required);
  EXPECT_FALSE(p.consent.userAccepts);
  EXPECT_DOUBLE_EQ(p.format(Format::AppOpen).fillRate, 0.25);
  EXPECT_DOUBLE_EQ(p.format(Format::Banner).loadLatency.max, 2.0);
  EXPECT_DOUBLE_EQ(p.format(Format::Rewarded).fillRate, 0.75);
  EXPECT_EQ(p.format(Format::Rewarded).paid.currency, "EUR");
  EXPECT_EQ(p.format(Format::Rewarded).paid.precision, AdValue::Precision::Precise);
  EXPECT_DOUBLE_EQ(p.format(Format::AppOpen).expirySeconds, 4 * 3600.0) << "untouched default";
}

// Each text holds exactly one mistake, be it a wrong type, a value out of range, a range with its
// ends swapped or an unknown key. One problem must be reported, and the settings named in the
// texts must keep their defaults.
TEST(AdSdkProfileTest, EachWrongFieldIsOneProblemWithItsPathAndKeepsItsDefault) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"formats": {"interstitial": {"fillRate": 1.5}}})", "$.formats.interstitial.fillRate must be between 0 and 1"},
      {R"({"formats": {"rewarded": {"loadLatency": [3, 1]}}})", "$.formats.rewarded.loadLatency must be seconds or [min, max]"},
      {R"({"consent": {"required": "yes"}})", "$.consent.required must be true or false"},
      {R"({"formats": {"banner": {"fillrate": 0.5}}})", "$.formats.banner.fillrate is not a known setting"},
      {R"({"formats": {"all": {"paid": {"precision": "Exact"}}}})", "$.formats.all.paid.precision must be"},
      {R"({"seed": -4})", "$.seed must be at least 0"},
      {R"({"initialization": []})", "$.initialization must be an object"},
      {R"([1, 2])", "$ must be an object"},
      // Found by fuzzing: a key from the file is written escaped, so a report
      // stays one line and sends nothing to the terminal.
      {R"({"formats": {"banner": {"fill\u001b[2J\nRate": 0.5}}})",
       "$.formats.banner.fill\\x1B[2J\\x0ARate is not a known setting"},
      {R"({"formats": {"banner": {"loadErrorCode": 99999999999}}})",
       "$.formats.banner.loadErrorCode must be at most 1000000"},
      {R"({"seed": 18446744073709551615})", "$.seed must be at most"},
  };
  const Profile defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    const Profile p = Profile::fromJson(json::parse(c.text), problems);
    ASSERT_EQ(problems.size(), 1u);
    // `rfind` with position 0 only matches at the start, so this is a prefix test. It lets the
    // table leave out the tail of a message, such as the limit after "must be at most".
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    EXPECT_EQ(p.seed, defaults.seed);
    EXPECT_DOUBLE_EQ(p.format(Format::Interstitial).fillRate, defaults.format(Format::Interstitial).fillRate);
    EXPECT_DOUBLE_EQ(p.format(Format::Rewarded).loadLatency.min, defaults.format(Format::Rewarded).loadLatency.min);
    EXPECT_EQ(p.consent.required, defaults.consent.required);
    EXPECT_EQ(p.format(Format::Banner).paid.precision, defaults.format(Format::Banner).paid.precision);
  }
}

// A file with broken JSON and one that does not exist are treated alike: one error line that names
// the file, and a profile with the default seed.
TEST(AdSdkProfileTest, UnreadableFileGivesDefaultsWithOneLine) {
  TempFolder folder;
  const fs::path broken = folder.path() / "broken.json";
  std::ofstream(broken) << "{ not json";
  for (const fs::path& file : {broken, folder.path() / "missing.json"}) {
    engine::Runtime rt;
    tumblo::test::LogCapture log{rt};
    const Profile p = Profile::loadFile(file);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_EQ(p.seed, Profile{}.seed);
  }
}

}  // namespace
