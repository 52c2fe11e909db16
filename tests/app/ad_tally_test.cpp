/*
 * Feeds one AdTally a run of trace lines for three ad formats, then reads the counts back per
 * format. The lines mix formats, repeats and near-identical wordings, so a count comes out right
 * only if each line is matched by its whole kind and not just by its first word.
 */
#include "app/ad_tally.h"

#include <gtest/gtest.h>

namespace {

// The network's own lines, as its trace writes them, counted by format.
TEST(AdTallyTest, CountsEachKindOfLineOnceUnderItsFormat) {
  app::AdTally t;
  for (const char* line : {
           "load interstitial ca-app-pub-3940256099942544/1033173712",
           "load failed interstitial ca-app-pub-3940256099942544/1033173712: No fill.",
           "load interstitial ca-app-pub-3940256099942544/1033173712",
           "loaded interstitial ca-app-pub-3940256099942544/1033173712",
           "showing interstitial ca-app-pub-3940256099942544/1033173712 for 5.0 s",
           "failed to show interstitial ca-app-pub-3940256099942544/1033173712: The ad has already been shown.",
           "closed interstitial ca-app-pub-3940256099942544/1033173712",
           "load rewarded ca-app-pub-3940256099942544/5224354917",
           "loaded rewarded ca-app-pub-3940256099942544/5224354917",
           "showing rewarded ca-app-pub-3940256099942544/5224354917 for 5.0 s",
           "closed rewarded ca-app-pub-3940256099942544/5224354917, reward earned",
           "banner created ca-app-pub-3940256099942544/6300978111 320x50 at Bottom",
           "load banner ca-app-pub-3940256099942544/6300978111 collapsible=bottom",
           "banner load failed ca-app-pub-3940256099942544/6300978111: No fill.",
           "load banner ca-app-pub-3940256099942544/6300978111",
           "banner loaded ca-app-pub-3940256099942544/6300978111",
           "banner show ca-app-pub-3940256099942544/6300978111",
           "banner hide ca-app-pub-3940256099942544/6300978111",
           "consent status NotRequired",
           "initialization complete",
       }) {
    t.note(line);
  }
  const auto& f = t.byFormat();
  // The consent and initialization lines name no format, so they must not add a fourth entry.
  ASSERT_EQ(f.size(), 3u);
  const app::AdCounts& i = f.at("interstitial");
  // Three interstitial lines begin with "load ", but "load failed" is an outcome and not a
  // request, which leaves 2.
  EXPECT_EQ(i.requested, 2);
  EXPECT_EQ(i.failedToLoad, 1);
  EXPECT_EQ(i.loaded, 1);
  EXPECT_EQ(i.shown, 1);
  EXPECT_EQ(i.failedToShow, 1);
  EXPECT_EQ(i.rewardsEarned, 0);
  EXPECT_EQ(f.at("rewarded").rewardsEarned, 1);
  const app::AdCounts& b = f.at("banner");
  // Only the two "load banner" lines are requests; "banner created" adds nothing here, and a
  // trailing "collapsible=bottom" does not stop a line from counting.
  EXPECT_EQ(b.requested, 2);
  EXPECT_EQ(b.failedToLoad, 1);
  EXPECT_EQ(b.loaded, 1);
  EXPECT_EQ(b.shown, 1);
}

}  // namespace
