/*
 * Checks the ads section of the shipped content, first as it stands and then with one thing
 * spoiled at a time, editing the document in memory and handing it to scenes::parseContent as
 * text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"

namespace {

nlohmann::json shipped() {
  std::ifstream in(scenes::defaultContentFile());
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(AdsContentTest, ShippedUnitsLoad) {
  const auto result = scenes::parseContent(shipped().dump());
  ASSERT_TRUE(result.content) << (result.errors.empty() ? "" : result.errors.front());
  const scenes::AdsContent& ads = result.content->ads;
  EXPECT_EQ(ads.banners.size(), 5u);
  EXPECT_EQ(ads.interstitials.size(), 1u);
  EXPECT_EQ(ads.rewarded.size(), 1u);
  EXPECT_EQ(ads.rewardedInterstitials.size(), 1u);
  EXPECT_FALSE(ads.appOpen.android.empty());
  EXPECT_FALSE(ads.testPanel);
  EXPECT_TRUE(result.content->flags.testMode);
}

TEST(AdsContentTest, BadUnitsAreReportedWithTheirPath) {
  struct Case {
    std::function<void(nlohmann::json&)> spoil;
    std::string error;
  };
  // Each edit leaves the rest valid: the misspelt `androd` is added beside the real key, so only
  // the unknown key is reported.
  const std::vector<Case> cases = {
      {[](nlohmann::json& d) { d["ads"]["banners"][2]["position"] = "Left"; }, "ads.banners[2].position: 'Left'"},
      {[](nlohmann::json& d) { d["ads"]["banners"].erase(4); }, "ads.banners"},
      {[](nlohmann::json& d) { d["ads"]["rewarded"] = nlohmann::json::array(); }, "ads.rewarded"},
      {[](nlohmann::json& d) { d["ads"]["appOpen"]["androd"] = "x"; }, "ads.appOpen.androd"},
  };
  for (const Case& c : cases) {
    // Loaded afresh, so one case's damage does not reach the next.
    nlohmann::json doc = shipped();
    c.spoil(doc);
    const auto result = scenes::parseContent(doc.dump());
    EXPECT_FALSE(result.content) << c.error;
    ASSERT_EQ(result.errors.size(), 1u) << c.error;
    // rfind from position 0 can match only at the start, making this a prefix test; the report may
    // say more after it.
    EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0];
  }
}

}  // namespace
