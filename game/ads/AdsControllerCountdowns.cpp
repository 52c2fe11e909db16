// The facade's loading operations: a countdown panel in real time, a load
// asked for if needed, then the show.
#include <cmath>

#include "engine/time.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/common/Guard.h"

namespace game {

namespace {
// The range test runs first, so the element is read only at a valid index. With two entries of
// which the second is empty, index 0 has an id, while 1 and 2 have none.
bool hasId(const std::vector<std::string>& ids, int index) {
  return Guard::Within(index, ids.size()) && !ids[index].empty();
}

// Rounds to a whole number, so 3.0f appears as "3" and not "3.000000".
void display(const engine::Ref<engine::Text>& text, float seconds) {
  if (engine::Text* t = text.get()) t->setText(std::to_string(std::lround(seconds)));
}
}  // namespace

// --- the operations

void AdsController::ShowInterstitialAd_Loading_Admob() {
  // Interstitials are gated before the count starts, so no panel appears once ads are removed; the
  // rewarded forms below are not gated.
  if (!gated()) ShowInterstitial_Loading_Admob(0);
}

void AdsController::ShowRewardedAd_Loading_Admob(Action _reward) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Admob(Action _reward, Action _failed) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(Action _reward) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(Action _reward, Action _failed) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::Test_ShowRewardLoading_Admob() {
  ShowRewarded_Loading_Admob(0, bound(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_ShowRewardInterLoading_Admob() {
  ShowRewardedInterstitial_Loading_Admob(0, bound(&AdsController::Test_Reward), nullptr);
}

// The manager and unit table are checked before the sequence starts, so the panel does not count
// down for an ad that has no unit.
void AdsController::ShowInterstitial_Loading_Admob(int index) {
  AdmobManager* ads = manager();
  if (!ads) return;
  if (ads->_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
  startSequence("Countdown_Admob", Countdown_Admob(index));
}

void AdsController::ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed) {
  AdmobManager* ads = manager();
  if (!ads) return;
  // The rewarded table is required even though the show at the end may use a rewarded interstitial
  // instead.
  if (ads->_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
  startSequence("Countdown_Admob", Countdown_Admob(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed) {
  AdmobManager* ads = manager();
  if (!ads) return;
  if (ads->_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null");
  startSequence("Countdown_Admob_RewardedInterstitial",
                Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)));
}

void AdsController::ShowInterstitialAd_Loading_All() {
  // ShowInterstitialAd_All tests the gate again at the end, so ads removed during the count are
  // not shown.
  if (!gated()) startSequence("CountdownInterstitial_All", CountdownInterstitial_All());
}

void AdsController::ShowRewardedAd_Loading_All(Action _reward, Action _failed) {
  // No manager check is made here: the plan's own functions test for one, and the count runs
  // either way.
  startSequence("CountdownRewarded_All", CountdownRewarded_All(std::move(_reward), std::move(_failed)));
}

void AdsController::ShowRewardedInterstitialAd_Loading_All(Action _reward, Action _failed) {
  startSequence("CountdownRewardedInterstitial_All",
                CountdownRewardedInterstitial_All(std::move(_reward), std::move(_failed)));
}

void AdsController::Test_ShowRewardedAd_Loading_All() {
  startSequence("CountdownRewarded_All", CountdownRewarded_All(bound(&AdsController::Test_Reward_All), nullptr));
}

// --- the sequences

engine::Sequence AdsController::RunCountdown(CountdownPlan plan) {
  // The plan is a by-value parameter because callers pass a temporary, which would be gone by the
  // time the coroutine resumes after a wait.
  _loadingAdStuff& stuff = _LoadingAdStuff;
  Guard::SetActive(stuff._Timer_Panel, true);
  Guard::SetActive(stuff._BackGround, stuff.ShowBackground);
  // Must be read before the next line overwrites it; the end of the count uses it to recognise an
  // earlier pause.
  const float scaleBefore = engine::Time::timeScale();
  // Without PauseTimeScale the scale is forced to 1, whatever it was before.
  engine::Time::setTimeScale(stuff.PauseTimeScale ? 0.0f : 1.0f);
  // Loads are requested before the first wait, which gives them the whole count to finish.
  if (plan.prepare) plan.prepare();
  float secondsLeft = static_cast<float>(stuff._CountdownTime);
  // A count of 3 displays 3, 2 and 1 for a second each, then 0. A count of zero or less skips the
  // loop and goes straight to the show.
  while (secondsLeft > 0) {
    display(stuff._CountdownDisplay, secondsLeft);
    // Waits in real time, because a wait in game time would not end while the scale is 0.
    co_await engine::waitRealtime(1.0);
    // Checked once per second, after the wait: in a count of 5, an ad that loads after 1.4 seconds
    // is noticed at 2, and the count ends there instead of at 5. Without ShowWhenLoaded the full
    // count runs.
    if (stuff.ShowWhenLoaded && plan.loaded && plan.loaded()) {
      secondsLeft = 0;
    } else {
      secondsLeft -= 1;
    }
  }
  display(stuff._CountdownDisplay, 0);
  Guard::SetActive(stuff._Timer_Panel, false);
  // AdMob counts keep a pause that was there before; the others resume.
  if (!plan.admob || scaleBefore != 0.0f) engine::Time::setTimeScale(1.0f);
  // Comes last, when the panel is hidden and the time scale is settled.
  if (plan.finish) plan.finish();
}

engine::Sequence AdsController::Countdown_Admob(int index) {
  const engine::Ref<AdmobManager> ads = _admobManager;
  // The values fill CountdownPlan by position: admob, prepare, loaded, finish. Their order must
  // follow the struct.
  return RunCountdown({
      true,
      [ads, index] {
        if (ads && !AdmobManager::IsLoaded(ads->_interstitialAd, index)) ads->RequestAndLoadInterstitialAd(index);
      },
      [ads, index] { return ads && AdmobManager::IsLoaded(ads->_interstitialAd, index); },
      [ads, index] {
        // Tests readiness again, because the count may have run out with the load still under way;
        // in that case nothing shows.
        if (ads && AdmobManager::IsReady(ads->_interstitialAd, index)) ads->ShowInterstitialAd(index);
      },
  });
}

engine::Sequence AdsController::Countdown_Admob(int index, Action _reward, Action _failed) {
  const engine::Ref<AdmobManager> ads = _admobManager;
  const engine::Ref<AdsController> self(this);
  return RunCountdown({
      true,
      [ads, index] {
        if (!ads) return;
        // At most one load: the rewarded ad when it has an id, else the rewarded interstitial.
        if (hasId(ads->RewardedAdId, index) && !AdmobManager::IsLoaded(ads->_rewardedAd, index)) {
          ads->RequestAndLoadRewardedAd(index);
        } else if (hasId(ads->RewardedInterstitialAdId, index) &&
                   !AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, index)) {
          // Also reached when the rewarded ad has an id but is already loaded; the rewarded
          // interstitial is then requested as well.
          ads->RequestAndLoadRewarded_InterstitalAd(index);
        }
      },
      [ads, index] {
        // Either kind ends the count early, since ShowRewardedAd_Admob can show either.
        return ads && (AdmobManager::IsLoaded(ads->_rewardedAd, index) ||
                       AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, index));
      },
      [self, index, _reward, _failed] {
        // If neither kind is ready by now, that call runs _failed and requests a load for later.
        if (self) self->ShowRewardedAd_Admob(index, _reward, _failed);
      },
  });
}

engine::Sequence AdsController::Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed) {
  const engine::Ref<AdmobManager> ads = _admobManager;
  const engine::Ref<AdsController> self(this);
  return RunCountdown({
      true,
      [ads, index] {
        // Without an id no load is requested, but the count still runs; unless an ad was already
        // there, it ends in _failed.
        if (ads && hasId(ads->RewardedInterstitialAdId, index) &&
            !AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, index)) {
          ads->RequestAndLoadRewarded_InterstitalAd(index);
        }
      },
      [ads, index] { return ads && AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, index); },
      [self, index, _reward, _failed] {
        if (self) self->ShowRewardedInterstitialAd_Admob(index, _reward, _failed);
      },
  });
}

engine::Sequence AdsController::CountdownInterstitial_All() {
  const engine::Ref<AdmobManager> ads = _admobManager;
  const engine::Ref<AdsController> self(this);
  return RunCountdown({
      false,
      [ads] {
        // The "_All" counts use index 0, the same one the "_All" shows test.
        if (ads && !AdmobManager::IsLoaded(ads->_interstitialAd, 0)) ads->RequestAndLoadInterstitialAd(0);
      },
      [ads] { return ads && AdmobManager::IsLoaded(ads->_interstitialAd, 0); },
      [self] {
        // Shows through adPriority, so AdMob has to be in that list for the loaded ad to appear.
        if (self) self->ShowInterstitialAd_All();
      },
  });
}

engine::Sequence AdsController::CountdownRewarded_All(Action _reward, Action _failed) {
  const engine::Ref<AdmobManager> ads = _admobManager;
  const engine::Ref<AdsController> self(this);
  return RunCountdown({
      false,
      [ads] {
        if (!ads) return;
        // Both kinds may be requested here, unlike the AdMob count, which asks for one at most.
        // The first to load can end the count, and ShowRewardedAd_All prefers the rewarded ad if
        // both are ready.
        if (!AdmobManager::IsLoaded(ads->_rewardedAd, 0)) ads->RequestAndLoadRewardedAd(0);
        if (!AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, 0)) ads->RequestAndLoadRewarded_InterstitalAd(0);
      },
      [ads] {
        return ads && (AdmobManager::IsLoaded(ads->_rewardedAd, 0) ||
                       AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, 0));
      },
      [self, _reward, _failed] {
        if (self) self->ShowRewardedAd_All(_reward, _failed);
      },
  });
}

engine::Sequence AdsController::CountdownRewardedInterstitial_All(Action _reward, Action _failed) {
  const engine::Ref<AdmobManager> ads = _admobManager;
  const engine::Ref<AdsController> self(this);
  // With admob false the earlier scale is ignored: even a count begun during a pause ends with the
  // scale at 1.
  return RunCountdown({
      false,
      [ads] {
        if (ads && !AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, 0)) {
          ads->RequestAndLoadRewarded_InterstitalAd(0);
        }
      },
      [ads] { return ads && AdmobManager::IsLoaded(ads->_rewardedInterstitialAd, 0); },
      [self, _reward, _failed] {
        // Only a ready rewarded interstitial is shown; a loaded rewarded ad is not used in its
        // place.
        if (self) self->ShowRewardedInterstitialAd_All(_reward, _failed);
      },
  });
}

}  // namespace game
