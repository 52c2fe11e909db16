/*
 * Checks the lock overlays that open a level in return for a rewarded ad. Each lock reads its
 * level's RewardLvl preference when it starts and sets the parent button to the open or locked
 * look. The reward callback is reached through the probe, so no ad has to run.
 */
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "menu_fixture.h"

using engine::GameObject;
using engine::Prefs;
using game::RewardedLevelsMange;
using tumblo::test::child;

namespace {

// A level button (open look, locked look) with its lock overlay as child 2.
struct LockedLevel {
  // The creation order gives the child indexes the checks rely on: 0 is the open look, 1 the
  // locked look and 2 the overlay with the lock.
  explicit LockedLevel(int level) {
    GameObject& b = GameObject::create("Level" + std::to_string(level));
    button = &b.addComponent<engine::Button>();
    GameObject::create("Open", &b.transform()).setActive(false);
    GameObject::create("Locked", &b.transform());
    GameObject& overlay = GameObject::create("Lock", &b.transform());
    watch = &overlay.addComponent<engine::Button>();
    // Stands for a listener set up in the scene; the lock's start has to replace it, leaving a
    // listener count of one.
    watch->onClick.addListener([] {}, "designer");
    lock = &overlay.addComponent<RewardedLevelsMange>();
    lock->ButtnNum = level;
  }
  // Not the opposite of shownLocked: a half-switched button, say interactable with its overlay
  // still visible, fails both.
  bool shownOpen() const {
    GameObject& b = button->gameObject();
    return button->interactable() && child(b, 0).activeSelf() && !child(b, 1).activeSelf() &&
           !lock->gameObject().activeSelf();
  }
  bool shownLocked() const {
    GameObject& b = button->gameObject();
    return !button->interactable() && !child(b, 0).activeSelf() && child(b, 1).activeSelf() &&
           lock->gameObject().activeSelf();
  }
  engine::Button* button;
  engine::Button* watch;
  RewardedLevelsMange* lock;
};

TEST(RewardedLevelsTest, FreshInstallOpensLevelZeroAndLocksTheRest) {
  tumblo::test::MenuFixture f;
  RewardedLevelsMange::IsFromRewarded = true;
  LockedLevel zero(0), nine(9);
  // Level 10 is unlocked in the store before its lock starts, so it opens while level 9, with no
  // entry, stays locked.
  Prefs::setInt("RewardLvl10", 1);
  LockedLevel ten(10);
  f.rt.step();
  EXPECT_TRUE(zero.shownOpen());
  EXPECT_TRUE(nine.shownLocked());
  EXPECT_TRUE(ten.shownOpen());
  EXPECT_EQ(Prefs::getInt("RewardLvl0"), 1);
  EXPECT_FALSE(RewardedLevelsMange::IsFromRewarded) << "a starting lock clears the flag";
  EXPECT_EQ(nine.watch->onClick.listenerCount(), 1) << "its own request is the only listener";
  EXPECT_TRUE(nine.watch->onClick.hasBinding("RewardAdShowLlvs:9"));
}

TEST(RewardedLevelsTest, TheRewardOpensAtOnceSetsTheFlagAndIsNotFlushed) {
  tumblo::test::MenuFixture f;
  LockedLevel nine(9);
  f.rt.step();
  // Flushes what start wrote, so a dirty store at the end can be put down to the reward.
  Prefs::save();
  nine.watch->click();  // no facade: nothing
  EXPECT_TRUE(nine.shownLocked());
  game::MenuRewardProbe::reward(*nine.lock);
  EXPECT_TRUE(nine.shownOpen());
  EXPECT_EQ(Prefs::getInt("RewardLvl9"), 1);
  EXPECT_TRUE(RewardedLevelsMange::IsFromRewarded);
  EXPECT_TRUE(f.rt.prefs().dirty()) << "the next flushing write carries it";
}

TEST(RewardedLevelsTest, ALockWithoutALevelButtonSaysSoOnce) {
  tumblo::test::MenuFixture f;
  // The overlay has no parent, so there is no button to switch; the lock is expected to log once
  // and stay visible.
  GameObject& overlay = GameObject::create("Lock");
  overlay.addComponent<engine::Button>();
  overlay.addComponent<RewardedLevelsMange>().ButtnNum = 8;
  f.rt.step();
  EXPECT_EQ(f.logLines("its parent is not a level button"), 1);
  EXPECT_TRUE(overlay.activeSelf());
}

}  // namespace
