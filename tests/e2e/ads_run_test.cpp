// Runs of the game as a player meets its ads: the simulated network's
// profile, the consent step and the clock the ads keep.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = (dir.path() / name).string();
  std::ofstream(path) << text;
  return path;
}

tumblo::test::ProcessResult play(const TempDir& dir, const std::string& script,
                                 const std::string& profile = "") {
  std::vector<std::string> args{tumbloBinary(), "--script", writeFile(dir, "s.txt", script),
                                "--data-dir", (dir.path() / "data").string(), "--trace", "--keep-log"};
  if (!profile.empty()) {
    args.push_back("--ads-profile");
    args.push_back(writeFile(dir, "profile.json", profile));
  }
  return runProcess(args);
}

TEST(AdsRunTest, AProfileWithAnUnknownSettingIsRefusedLikeBadContent) {
  TempDir dir("tumblo-e2e-profile");
  const auto r = play(dir, "wait 1\nquit\n", R"({"formats": {"all": {"fillrate": 0.5}}})");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("$.formats.all.fillrate is not a known setting"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("scene        Start"), std::string::npos) << "nothing runs";
}

// The game ships in test mode; the network's fill rate still decides.
TEST(AdsRunTest, TestUnitsFollowTheProfilesFillRate) {
  TempDir dir("tumblo-e2e-profile");
  const auto r = play(dir, "wait 8\nquit\n", R"({"formats": {"all": {"fillRate": 0}}})");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("load failed interstitial ca-app-pub-3940256099942544/1033173712: No fill."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("ads          loaded "), std::string::npos) << "no ad of any format filled";
}

// A player who declines consent: the menu, the garage and a level ask for
// banners, interstitials and rewarded ads, and none is requested.
TEST(AdsRunTest, DeclinedConsentRequestsNoAdOfAnyFormat) {
  TempDir dir("tumblo-e2e-consent");
  const auto r = play(dir, std::string(tumblo::test::kIntoLevelZero) + "wait 5\nquit\n",
                      R"({"consent": {"required": true, "userAccepts": false}})");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  ASSERT_NE(r.out.find("consent"), std::string::npos) << r.out;
  for (const char* request : {"ads          load ", "banner created", "initialize requested"}) {
    EXPECT_EQ(r.out.find(request), std::string::npos) << request << "\n" << r.out;
  }
  const std::string why = "Ads stay off for this run: the consent status is Required";
  const auto at = r.out.find(why);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(why, at + 1), std::string::npos) << "said once";
}

// The same player agreeing: the ads come, all after the consent step.
TEST(AdsRunTest, AcceptedConsentRequestsAdsOnlyAfterIt) {
  TempDir dir("tumblo-e2e-consent");
  const auto r = play(dir, "wait 6\nquit\n", R"({"consent": {"required": true, "userAccepts": true}})");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const auto consented = r.out.find("consent form accepted");
  const auto firstLoad = r.out.find("ads          load ");
  ASSERT_NE(firstLoad, std::string::npos) << r.out;
  ASSERT_NE(consented, std::string::npos) << r.out;
  EXPECT_LT(consented, firstLoad) << r.out;
}

}  // namespace
