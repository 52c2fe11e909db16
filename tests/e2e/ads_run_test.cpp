// Runs of the game as a player meets its ads: the simulated network's
// profile, the consent step and the clock the ads keep.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenes/content/content.h"
#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;
using tumblo::test::writeFile;

namespace {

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

// The game time of the first trace line containing `text`, or -1.
double gameTimeOf(const std::string& out, const std::string& text) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) != std::string::npos) return std::stod(line);
  }
  return -1.0;
}

// Seconds shown by the level timer in the n-th `show TimeText` ("m:ss").
double timerShown(const std::string& out, int n) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = out.find("TimeText: ", at);
    if (at == std::string::npos) return -1.0;
    at += 1;
  }
  const std::size_t text = out.find(" text=", at) + 6;
  const std::size_t colon = out.find(':', text);
  return std::stod(out.substr(text, colon - text)) * 60.0 + std::stod(out.substr(colon + 1, 2));
}

// From the profile to the level's cut scene, for a player who came back.
const char* kIntoTheCutScene = R"(wait-until ProfilePanel 30
press ProfileAvatarSave
press LogoSave
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until SkipButton 60
)";

// The rewarded skip covers the game for its 10 s; the cut scene (6 s) waits
// under it, and driving starts as the ad closes.
TEST(AdsRunTest, ARewardedCutSceneSkipStartsDrivingWhenTheAdCloses) {
  const auto content = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(content.content);
  const double cutScene = content.content->gameplay.levels.at(0).cutScene.back().time;
  TempDir dir("tumblo-e2e-cover");
  const auto r = play(dir, std::string(kIntoTheCutScene) + "wait 1\npress SkipCutScene\nwait-until Drive_convas 30\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const double entered = gameTimeOf(r.out, "scene        Game_Play");
  const double shown = gameTimeOf(r.out, "showing rewardedInterstitial");
  const double closed = gameTimeOf(r.out, "closed rewardedInterstitial");
  const double driving = gameTimeOf(r.out, "Drive_convas shown");
  ASSERT_GT(entered, 0.0);
  ASSERT_GT(shown, entered) << r.out;
  EXPECT_NE(r.out.find("reward earned"), std::string::npos) << r.out;
  EXPECT_LE(closed, driving) << "driving comes after the ad, not under it\n" << r.out;
  EXPECT_LT(driving - shown, 0.2) << "no game time passes under the ad\n" << r.out;
  EXPECT_LT(driving - entered, cutScene - 2.0) << "the skip shortened the cut scene\n" << r.out;
}

// Four extras cost a player four ads, never level time: the countdown and
// the truck stand still while the ad is up.
TEST(AdsRunTest, AnExtraUnlockedThroughAnAdCostsNoLevelTime) {
  TempDir dir("tumblo-e2e-cover");
  const auto r = play(dir, std::string(kIntoTheCutScene) +
                               "wait-until Drive_convas 30\nwait 1\nshow TimeText\n"
                               "press RewardAdShowLHORN1\nwait 12\nshow TimeText\n"
                               "expect-active Horn1btn\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_NE(r.out.find("showing rewardedInterstitial"), std::string::npos) << r.out;
  const double before = timerShown(r.out, 0);
  const double after = timerShown(r.out, 1);
  ASSERT_GT(before, 0.0) << r.out;
  // 12 s passed on the run's clock, 10 of them under the ad.
  EXPECT_LE(before - after, 3.0) << r.out;
  EXPECT_GE(before - after, 1.0) << "the clock runs again once the ad has gone";
}

// The app-open ad held since start-up is four hours old when the player
// comes back: the game's clock follows the run's, so the expiry path runs.
TEST(AdsRunTest, AnAppOpenAdHeldPastFourHoursExpiresOnTheReturnToTheForeground) {
  TempDir dir("tumblo-e2e-clock");
  std::ifstream shipped(scenes::defaultContentFile());
  std::string content((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  const auto debug = content.find("\"debugMode\": false");
  ASSERT_NE(debug, std::string::npos);
  content.replace(debug, 18, "\"debugMode\": true");  // the ad manager's lines reach the log
  const std::string contentFile = writeFile(dir, "game.json", content);
  const std::string script = writeFile(dir, "s.txt", R"(wait-until ProfilePanel 30
press ProfileAvatarSave
press LogoSave
expect-log App open ad loaded
background
wait 14450
foreground
wait 1
expect-log DateTime.Now > _expireTime
quit
)");
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string(), "--content", contentFile, "--keep-log"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("Showing app open ad."), std::string::npos) << "nothing stale is shown";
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
