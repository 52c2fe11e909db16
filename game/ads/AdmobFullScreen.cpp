/*
 * Loads, shows and reloads three full-screen ad formats through shared templates, with slots()
 * choosing the manager's tables, flag and texts for the format at hand. A request goes from load()
 * through the SDK's callback to loaded(), which stores the ad and hangs the event handlers on it.
 * A show passes refused(), a range check and a readiness check before present() puts the ad up. A
 * close or a failed show ends in closed(), which asks for the next ad. The state is the manager's
 * own, so its methods at the end simply forward here.
 */
#include "game/ads/AdmobFullScreen.h"

#include "engine/ref.h"
#include "game/ads/AdmobManager.h"
#include "game/common/Guard.h"
#include "game/services/FirebaseAnalyticsHandler.h"

namespace game {

namespace {
using adsdk::InterstitialAd;
using adsdk::RewardedAd;
using adsdk::RewardedInterstitialAd;

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";

// Values go by position, in the field order of Texts, so a field added or moved there must be
// added or moved in all three tables. The leading null is noUnits: a load on an empty interstitial
// list returns without a message.
const AdmobFullScreen::Texts kInterstitialTexts{
    nullptr,
    "_InterstitialAdUnit is Null",
    "_interstitialAd {i} is Out of bound",
    "Interstitial ad {i} failed to load an ad with error : {e}",
    false,
    "Unexpected error: Interstitial ad  {i} load event fired with null ad and null error.",
    nullptr,
    "Interstitial ad {i} full screen content closed. ",
    "Interstitial ad {i} failed to open full screen content with error : {e}",
    true,
    ", Formate = Interstitial, Interstitial Ad Id = ",
};

const AdmobFullScreen::Texts kRewardedTexts{
    "_RewardedAdUnit is Null",
    "_RewardedAdUnit is Null",
    "Rewarded Ad {i} is Out of bound",
    "Rewarded ad failed to load an ad with error : {e}",
    false,
    "Unexpected error: Rewarded load event fired with null ad and null error.",
    "Rewarded ad full screen content opened.",
    "Rewarded ad full screen content closed.",
    "Rewarded ad failed to open full screen content with error : {e}",
    false,
    ", Formate = Rewarded video, Rewarded Ad Id = ",
};

const AdmobFullScreen::Texts kRewardedInterstitialTexts{
    "_RewardedInterstitalAdUnit is Null",
    "_RewardedInterstitalAdUnit is Null",
    nullptr,
    "RewardedInterstital ad failed to load with error: {e}",
    true,
    "RewardedInterstital ad failed to load.",
    "Rewarded interstitial ad full screen content opened.",
    "Rewarded interstitial ad full screen content closed.",
    "Rewarded interstitial ad failed to open full screen content with error : {e}",
    false,
    ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ",
};

// Replaces the first {i} and the first {e}; the pattern must not be null. The index goes in before
// the error, so a {i} inside the error text stays as it is. "ad {i}: {e}" with 2 and "no fill"
// gives "ad 2: no fill".
std::string fill(const char* pattern, int index, const std::string& error) {
  std::string text = pattern;
  if (auto at = text.find("{i}"); at != std::string::npos) text.replace(at, 3, std::to_string(index));
  if (auto at = text.find("{e}"); at != std::string::npos) text.replace(at, 3, error);
  return text;
}

template <class Ad>
constexpr bool kRewards = !std::is_same_v<Ad, InterstitialAd>;
}  // namespace

// The primary template has no body, so each format needs its own specialisation. The result holds
// references into the manager: writing through it changes the manager's fields, and it stays valid
// when StartStuff() refills the vectors.
template <>
AdmobFullScreen::Slots<InterstitialAd> AdmobFullScreen::slots<InterstitialAd>() {
  return {m_._interstitialAd, m_.InterstitialAdId, m_.isShowingInterstitial, kInterstitialTexts};
}
template <>
AdmobFullScreen::Slots<RewardedAd> AdmobFullScreen::slots<RewardedAd>() {
  return {m_._rewardedAd, m_.RewardedAdId, m_.isShowingRewarded, kRewardedTexts};
}
template <>
AdmobFullScreen::Slots<RewardedInterstitialAd> AdmobFullScreen::slots<RewardedInterstitialAd>() {
  return {m_._rewardedInterstitialAd, m_.RewardedInterstitialAdId, m_.isShowingRewardedInterstitial,
          kRewardedInterstitialTexts};
}

void AdmobFullScreen::print(const char* pattern, int index, const std::string& error) const {
  if (pattern) m_.PrintStatus(fill(pattern, index, error));
}

// Empties the slot before asking for a new ad, so IsReady() is false for this index until loaded()
// stores the answer, and a failed load leaves the slot empty. Refused requests return nothing to
// the caller.
template <class Ad>
void AdmobFullScreen::load(int index) {
  Slots<Ad> s = slots<Ad>();
  if (m_.lowRam) return m_.PrintStatus(kLowRam);
  // Without tables (start-up stopped early) the format has no units.
  if (s.ids.empty() || s.ads.empty()) return print(s.texts.noUnits, index);
  if (!Guard::Within(index, s.ids.size()) || !Guard::Within(index, s.ads.size())) return print(s.texts.outOfBound, index);
  if (!m_.ConsentAllowsRequests()) return;
  if (s.ads[index] && s.ads[index]->isOnScreen()) {
    // Destroying the ad the player is watching would lose its reward and
    // its close, blocking every later show; its close handler reloads.
    return;
  }
  if (s.ads[index]) {
    s.ads[index]->destroy();
    s.ads[index].reset();
  }
  // The callback holds a Ref to the manager instead of a pointer to this object, which the manager
  // owns. An answer that comes after the manager is gone is dropped.
  Ad::load(s.ids[index], m_.CreateAdRequest(),
           [self = engine::Ref<AdmobManager>(&m_), index](std::shared_ptr<Ad> ad,
                                                          std::optional<adsdk::LoadAdError> error) {
             if (self) self->fullScreen_->loaded<Ad>(index, std::move(ad), error);
           });
}

// The error is looked at first, then a missing ad, and both return before the slot is touched. No
// retry starts here; the next request comes from a later load or show.
template <class Ad>
void AdmobFullScreen::loaded(int index, std::shared_ptr<Ad> ad, const std::optional<adsdk::LoadAdError>& error) {
  Slots<Ad> s = slots<Ad>();
  if (error) {
    return print(s.texts.loadError, index, s.texts.loadErrorMessageOnly ? error->getMessage() : error->toString());
  }
  if (!ad) return print(s.texts.nullLoad, index);
  // The tables may have been rebuilt smaller while the ad was on its way.
  if (!Guard::Within(index, s.ads.size())) return ad->destroy();
  s.ads[index] = ad;
  attachHandlers<Ad>(index, ad);
}

// The handlers capture the index and look up the slots again when they fire, since the tables may
// have been rebuilt after the load. Each tests the Ref first, because the ad can outlive the
// manager.
template <class Ad>
void AdmobFullScreen::attachHandlers(int index, const std::shared_ptr<Ad>& ad) {
  const engine::Ref<AdmobManager> self(&m_);
  ad->onAdPaid += [self, index](std::optional<adsdk::AdValue> value) {
    if (!self) return;
    Slots<Ad> s = self->fullScreen_->slots<Ad>();
    const std::string id = Guard::Within(index, s.ids.size()) ? s.ids[index] : std::string();
    self->LogPaid(value, s.texts.paidValue + id);
  };
  ad->onAdFullScreenContentOpened += [self, index] {
    if (!self) return;
    Slots<Ad> s = self->fullScreen_->slots<Ad>();
    s.showing = true;
    self->fullScreen_->print(s.texts.opened, index);
  };
  // The closed and failedToOpen texts go straight to fill(), past the null test in print(), so
  // every format must supply both.
  ad->onAdFullScreenContentClosed += [self, index] {
    if (self) self->fullScreen_->closed<Ad>(index, fill(self->fullScreen_->slots<Ad>().texts.closed, index, {}));
  };
  ad->onAdFullScreenContentFailed += [self, index](const adsdk::AdError& error) {
    if (self) {
      self->fullScreen_->closed<Ad>(index,
                                    fill(self->fullScreen_->slots<Ad>().texts.failedToOpen, index, error.toString()));
    }
  };
}

// Common end of a closed ad and of one that failed to open. With reloadBeforeClosing, as for
// interstitials, the order is load, flag off, event; otherwise it is flag off, event, load. Either
// way the flag is cleared before FullScreenAd_Closed goes out, so a listener that starts another
// show is not refused because of this ad.
template <class Ad>
void AdmobFullScreen::closed(int index, const std::string& message) {
  Slots<Ad> s = slots<Ad>();
  if (s.texts.reloadBeforeClosing) load<Ad>(index);
  s.showing = false;
  m_.FullScreenAd_Closed.invoke();
  if (!s.texts.reloadBeforeClosing) load<Ad>(index);
  m_.PrintStatus(message);
}

template <class Ad>
void AdmobFullScreen::destroy(int index) {
  Slots<Ad> s = slots<Ad>();
  if (m_.lowRam) return m_.PrintStatus(kLowRam);
  if (s.ads.empty()) return m_.PrintStatus(s.texts.listNull);
  if (!Guard::Within(index, s.ads.size()) || !s.ads[index]) return;
  s.ads[index]->destroy();
  s.ads[index].reset();
}

// The first reason that applies is the one printed. The last test covers the app-open ad too, so
// one full-screen ad holds back every other format.
bool AdmobFullScreen::refused(std::size_t units, const char* noUnits) const {
  if (m_.lowRam) {
    m_.PrintStatus(kLowRam);
  } else if (units == 0) {
    m_.PrintStatus(noUnits);
  } else if (m_.AnyFullScreenAdShowing()) {
    m_.PrintStatus("AnyFullScreenAdShowing == true");
  } else {
    return false;
  }
  return true;
}

// The index must have passed IsReady(), since the slot is read unchecked. The local pointer keeps
// the ad alive through show() even if a handler empties the slot meanwhile.
template <class Ad>
void AdmobFullScreen::present(int index, Action reward) {
  Slots<Ad> s = slots<Ad>();
  std::shared_ptr<Ad> ad = s.ads[index];
  if constexpr (kRewards<Ad>) {
    ad->show([reward](const adsdk::Reward&) {
      if (reward) reward();
    });
  } else {
    ad->show();
  }
  s.showing = true;
  m_.FullScreenAd_Shown.invoke();
}

void AdmobFullScreen::showInterstitial(int index) {
  if (refused(m_._interstitialAd.size(), kInterstitialTexts.listNull)) return;
  if (!Guard::Within(index, m_._interstitialAd.size())) return print("Interstitial Ad {i} is Out of bound", index);
  if (AdmobManager::IsReady(m_._interstitialAd, index)) return present<InterstitialAd>(index, nullptr);
  load<InterstitialAd>(index);
  print("Interstitial ad {i} is not ready yet.", index);
}

// When the index is out of range or the ad is not ready, failed runs, in the second case before
// the reload is requested. A call stopped by refused() runs neither callback.
void AdmobFullScreen::showRewarded(int index, Action reward, Action failed) {
  if (refused(m_._rewardedAd.size(), kRewardedTexts.listNull)) return;
  if (!Guard::Within(index, m_._rewardedAd.size())) {
    if (failed) failed();
    return;
  }
  if (AdmobManager::IsReady(m_._rewardedAd, index)) return present<RewardedAd>(index, std::move(reward));
  if (failed) failed();
  load<RewardedAd>(index);
}

void AdmobFullScreen::showRewardedInterstitial(int index, Action reward, Action failed) {
  if (refused(m_._rewardedInterstitialAd.size(), kRewardedInterstitialTexts.listNull)) return;
  if (!Guard::Within(index, m_._rewardedInterstitialAd.size())) {
    if (failed) failed();
    load<RewardedInterstitialAd>(index);
    m_.PrintStatus("Rewarded_Interstitalad is not ready yet, failed.");
    return;
  }
  if (AdmobManager::IsReady(m_._rewardedInterstitialAd, index)) {
    present<RewardedInterstitialAd>(index, std::move(reward));
    // StartStuff() gives the id and ad tables the same length, so the range check on the ads
    // covers this index too.
    const std::string& id = m_.RewardedInterstitialAdId[index];
    if (FirebaseAnalyticsHandler* analytics = FirebaseAnalyticsHandler::Instance.get()) {
      analytics->LogFirebaseEvent("Ad Action = Show", ", Ad Type = RewardedInterstitial ",
                                  ", RewardedInterstitial Ad Id = " + id);
    }
    return;
  }
  if (failed) failed();
  load<RewardedInterstitialAd>(index);
}

// --- the manager's full-screen operations

void AdmobManager::RequestAndLoadInterstitialAd(int index) { fullScreen_->load<InterstitialAd>(index); }
void AdmobManager::ShowInterstitialAd(int index) { fullScreen_->showInterstitial(index); }
void AdmobManager::DestroyInterstitialAd(int index) { fullScreen_->destroy<InterstitialAd>(index); }
void AdmobManager::RequestAndLoadRewardedAd(int index) { fullScreen_->load<RewardedAd>(index); }
void AdmobManager::ShowRewardedAd(int index, Action _reward, Action _failed) {
  fullScreen_->showRewarded(index, std::move(_reward), std::move(_failed));
}
void AdmobManager::DestroyRewardedlAd(int index) { fullScreen_->destroy<RewardedAd>(index); }
void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  fullScreen_->load<RewardedInterstitialAd>(index);
}
void AdmobManager::ShowRewardedInterstitalAd(int index, Action _reward, Action _failed) {
  fullScreen_->showRewardedInterstitial(index, std::move(_reward), std::move(_failed));
}
void AdmobManager::DestroyRewarded_InterstitalAd(int index) { fullScreen_->destroy<RewardedInterstitialAd>(index); }

}  // namespace game
