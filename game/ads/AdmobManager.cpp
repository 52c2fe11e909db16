/*
 * Builds the unit tables the ad formats index into, starts the ad SDK once consent allows it, and
 * preloads the full-screen ads. StartFunctions() fills the tables first, then a memory check
 * decides whether consent is gathered at all. Consent leads to InitializeGoogleMobileAds(), and
 * the SDK's answer to OnInitializationComplete(), which starts the preload sequence, subscribes to
 * app state changes and loads the app-open ad. The static _isInitialized stops a second start
 * while one is running or done.
 */
#include "game/ads/AdmobManager.h"

#include "engine/app.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "game/ads/AdmobFullScreen.h"
#include "game/ads/AdsDiagnostics.h"
#include "platform/adsdk/mobile_ads.h"

namespace game {

std::optional<bool> AdmobManager::_isInitialized;

namespace {
// The value is static and outlives any one manager. Left over after a reset, it would make
// InitializeGoogleMobileAds() return at once.
engine::ProcessResetEntry reset([] { AdmobManager::_isInitialized.reset(); });

// Text of nothing but whitespace gives an empty string. For "  ab " the first kept position is 2
// and the last is 3, so 3 - 2 + 1 = 2 characters are taken.
std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The identifier a unit is requested with: the service's public test unit in
// test mode, the designers' trimmed Android identifier otherwise.
std::string effectiveId(const AdUnit& unit, adsdk::Format format, bool testMode) {
  return testMode ? std::string(adsdk::testUnitId(format)) : trimmed(unit.ANDROID);
}

// Yields one identifier per unit in the same order, so a unit's index is also its slot index. A
// blank unit keeps its place as an empty string.
template <class Unit>
std::vector<std::string> idsFor(const std::vector<Unit>& units, adsdk::Format format, bool testMode) {
  std::vector<std::string> ids;
  ids.reserve(units.size());
  for (const Unit& unit : units) ids.push_back(effectiveId(unit, format, testMode));
  return ids;
}
}  // namespace

AdmobManager::AdmobManager() : fullScreen_(std::make_unique<AdmobFullScreen>(*this)) {}

// Defined here and not in the header, because unique_ptr needs the complete AdmobFullScreen type
// to delete it.
AdmobManager::~AdmobManager() = default;

void AdmobManager::onDestroy() {
  if (appStateToken_ != 0) adsdk::AppStateEventNotifier::unsubscribe(appStateToken_);
  appStateToken_ = 0;
}

void AdmobManager::PrintStatus(const std::string& message, bool errorLog) const {
  AdsDiagnostics::Print(AdsDiagnostics::facadeDebugOn(), message, errorLog);
}

bool AdmobManager::ConsentAllowsRequests() const {
  if (adsdk::ConsentInformation::canRequestAds()) return true;
  PrintStatus("No ad request: consent does not allow ad requests.");
  return false;
}

bool AdmobManager::AnyFullScreenAdShowing() const {
  return isShowingAppopen || isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial;
}

bool AdmobManager::AnyFullScreenAdShowing_Admob() const { return AnyFullScreenAdShowing(); }

void AdmobManager::RemoteConfigUpdate() {
  if (_UseRemoteConfig && !_TestMode) PrintStatus("Import Firebase RemoteConfig Or Check if TextMode is Active");
}

void AdmobManager::JsonDataUpdate() { engine::Log::error("Import Firebase RemoteConfig"); }

void AdmobManager::StartFunctions() {
  adsdk::MobileAds::setAppPauseOnBackground(true);
  adsdk::MobileAds::setMainThreadEvents(true);
  if (_UseRemoteConfig && !_TestMode) {
    // Remote ad units are not part of the game: the manager stays inert and
    // every request finds a format without units.
    PrintStatus("Import Firebase RemoteConfig");
    return;
  }
  StartStuff();
  InitiliazeStuff();
}

void AdmobManager::StartStuff() {
  using adsdk::Format;
  // Tables are rebuilt from scratch; ads held so far are let go of.
  for (auto& view : _bannerViews) {
    if (view) view->destroy();
  }
  _BannerAdId = idsFor(_BannerAdUnit, Format::Banner, _TestMode);
  const std::size_t banners = _BannerAdId.size();
  _bannerViews.assign(banners, nullptr);
  _bannerLoaded.assign(banners, false);
  _bannerShowing.assign(banners, false);
  _bannerShowingForAllADs.assign(banners, false);

  InterstitialAdId = idsFor(_InterstitialAdUnit, Format::Interstitial, _TestMode);
  _interstitialAd.assign(InterstitialAdId.size(), nullptr);
  RewardedAdId = idsFor(_RewardedAdUnit, Format::Rewarded, _TestMode);
  _rewardedAd.assign(RewardedAdId.size(), nullptr);
  RewardedInterstitialAdId = idsFor(_RewardedInterstitalAdUnit, Format::RewardedInterstitial, _TestMode);
  _rewardedInterstitialAd.assign(RewardedInterstitialAdId.size(), nullptr);

  _AppOpenAdId = effectiveId(_AppOpenAdUnit, Format::AppOpen, _TestMode);
  // Only with consent already given in an earlier run; otherwise the
  // initialisation that follows consent asks for it.
  if (adsdk::ConsentInformation::canRequestAds()) LoadAppOpenAd();
}

void AdmobManager::InitiliazeStuff() {
  deviceRam = static_cast<float>(engine::Device::systemMemorySize());
  // The limit is in megabytes: minRamSize_GB = 2 gives 2048, so a device reporting 1900 is refused
  // and one reporting exactly 2048 passes. A refused device is not asked for consent and does not
  // initialise the SDK from here.
  if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.0f) {
    lowRam = true;
    return;
  }
  Start_UserConsent();
}

void AdmobManager::Start_UserConsent() {
  adsdk::ConsentController* consent = _consentController.get();
  if (!consent) {
    engine::Log::error("AdmobManager: no consent controller is set; ads stay off for this run");
    return;
  }
  // Consent kept from before starts the SDK without waiting for the gathering below. The callback
  // then calls the same method again, which returns at once unless that first start has failed by
  // then.
  if (consent->canRequestAds()) InitializeGoogleMobileAds();
  PrintStatus("Google Mobile Ads gathering consent.");
  consent->gatherConsent([self = engine::Ref<AdmobManager>(this)](std::optional<std::string> error) {
    if (!self) return;
    if (error) {
      self->PrintStatus("Failed to gather consent with error: " + *error);
    } else {
      self->PrintStatus("Google Mobile Ads consent updated.");
    }
    // The consent status decides here, not the error: a failed gathering can still leave an
    // earlier consent that allows requests.
    if (adsdk::ConsentInformation::canRequestAds()) {
      self->InitializeGoogleMobileAds();
    } else {
      engine::Log::warning(std::string("Ads stay off for this run: the consent status is ") +
                           adsdk::toString(adsdk::ConsentInformation::consentStatus()) +
                           ", which allows no ad requests.");
    }
  });
}

void AdmobManager::InitializeGoogleMobileAds() {
  if (_isInitialized.has_value()) return;
  // Set before initialize() is called, so a second call during the start returns at the test
  // above, and an answer delivered inside the call is not overwritten afterwards.
  _isInitialized = false;
  PrintStatus("Google Mobile Ads Initializing.");
  adsdk::MobileAds::initialize(
      [self = engine::Ref<AdmobManager>(this)](std::optional<adsdk::InitializationStatus> status) {
        if (self) self->OnInitializationComplete(status);
      });
  if (_TestMode) {
    startSequence("InitiliazeAdUnits", InitiliazeAdUnits());
  } else if (adsdk::ConsentInformation::canRequestAds()) {
    adsdk::RequestConfiguration config;
    config.tagForChildDirectedTreatment = false;
    config.tagForUnderAgeOfConsent = false;
    config.publisherFirstPartyIdEnabled = true;
    adsdk::MobileAds::setRequestConfiguration(config);
  }
}

void AdmobManager::OnInitializationComplete(const std::optional<adsdk::InitializationStatus>& status) {
  if (status) {
    _isInitialized = true;
    PrintStatus("Google Mobile Ads initialization complete.");
  } else {
    // Back to no value, so that a later InitializeGoogleMobileAds() can try again.
    _isInitialized.reset();
    PrintStatus("Google Mobile Ads initialization failed.");
  }
  startSequence("InitiliazeAdUnits", InitiliazeAdUnits());
  // One subscription for the run, however often initialisation completes.
  if (appStateToken_ == 0) {
    appStateToken_ = adsdk::AppStateEventNotifier::subscribe(
        [self = engine::Ref<AdmobManager>(this)](adsdk::AppState state) {
          if (self) self->OnAppStateChanged(state);
        });
  }
  LoadAppOpenAd();
}

// Requests the units one by one with a second's wait before each: two interstitials and one
// rewarded ad go out after about 1, 2 and 3 seconds. A table can shrink during a wait, after the
// loop test has passed; load() checks the index again and drops such a request.
engine::Sequence AdmobManager::InitiliazeAdUnits() {
  // Sizes are read afresh each round: a restart may rebuild the tables.
  for (std::size_t i = 0; i < InterstitialAdId.size(); ++i) {
    co_await engine::waitRealtime(1.0);
    RequestAndLoadInterstitialAd(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < RewardedAdId.size(); ++i) {
    co_await engine::waitRealtime(1.0);
    RequestAndLoadRewardedAd(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < RewardedInterstitialAdId.size(); ++i) {
    co_await engine::waitRealtime(1.0);
    RequestAndLoadRewarded_InterstitalAd(static_cast<int>(i));
  }
  co_await engine::nextFrame();
}

}  // namespace game
