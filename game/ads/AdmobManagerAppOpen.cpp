// The app-open side of the ad manager: one held ad with a 4-hour life, shown
// once at start-up and whenever the app comes back to the foreground.
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/services/FirebaseAnalyticsHandler.h"

namespace game {

namespace {
constexpr const char* kLowRam = "LowRAM so returning without destroy banner";

// Asks hasCurrent() first, so current() is reached only with a runtime in place. The start-up
// scene is the one with build index 0.
bool inStartUpScene() {
  return engine::Runtime::hasCurrent() && engine::Runtime::current().scenes().activeScene().buildIndex() == 0;
}
}  // namespace

void AdmobManager::SetBlackBackground(bool on) const {
  if (AdsController* facade = AdsController::Instance.get()) {
    if (engine::GameObject* backdrop = facade->BlackBackgroundImage.get()) backdrop->setActive(on);
  }
}

// Shared by all formats that report payments; the caller builds parameterValue with its format
// name and unit id. A missing value is printed, a missing analytics handler is passed over
// silently.
void AdmobManager::LogPaid(const std::optional<adsdk::AdValue>& value, const std::string& parameterValue) const {
  if (!value) return PrintStatus("AdValue is null in OnAdPaid callback.");
  FirebaseAnalyticsHandler* analytics = FirebaseAnalyticsHandler::Instance.get();
  if (!analytics) return;
  // The amount travels as a 32-bit number, as the service's callers expect.
  const auto amount = static_cast<std::int32_t>(value->valueMicros);
  // The text carries the narrowed amount, while Amount takes the full valueMicros with its
  // currency.
  analytics->LogFirebaseEvent("adValue.CurrencyCode = " + value->currencyCode,
                              ", adValue.Value = " + std::to_string(amount), parameterValue,
                              analytics::Amount{value->valueMicros, value->currencyCode});
}

void AdmobManager::LoadAppOpenAd() {
  PrintStatus("Loading app open ad.");
  if (lowRam) return PrintStatus(kLowRam);
  if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false");
  if (!ConsentAllowsRequests()) return;
  // A held ad stays in place while the request runs and is replaced only when a new one arrives,
  // so a failed load does not lose it.
  adsdk::AppOpenAd::load(_AppOpenAdId, CreateAdRequest(),
                         [self = engine::Ref<AdmobManager>(this)](std::shared_ptr<adsdk::AppOpenAd> ad,
                                                                  std::optional<adsdk::LoadAdError> error) {
                           if (self) self->OnAppOpenLoaded(std::move(ad), error);
                         });
}

void AdmobManager::OnAppOpenLoaded(std::shared_ptr<adsdk::AppOpenAd> ad,
                                   const std::optional<adsdk::LoadAdError>& error) {
  if (error) return PrintStatus("App open ad failed to load an ad with error : " + error->toString());
  if (!ad) return PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.");
  PrintStatus("App open ad loaded ");
  // The slot, the expiry and the handlers are set before the show below, which reads the first two
  // and relies on the handlers to clear its state. The four hours count from arrival: loaded at
  // 10:00, the ad expires at 14:00.
  _appOpenAd = ad;
  _expireTime = LocalNow() + TIMEOUT;
  RegisterEventHandlers(ad);
  if (CanShowAppOpenAtStartup && inStartUpScene()) ShowAppOpenAdIfAvailable();
  // The first ad to arrive uses up the start-up chance, shown or not, so a later reload does not
  // pop up by itself.
  CanShowAppOpenAtStartup = false;
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
  const AdsController* facade = AdsController::Instance.get();
  if (facade && facade->_adsRemoved) return PrintStatus("Ads Removed Through RemoveAds Function");
  if (lowRam) return PrintStatus(kLowRam);
  if (!CanShowAppOpen) return PrintStatus("CanShowAppOpen =false");
  if (AnyFullScreenAdShowing()) return PrintStatus("AnyFullScreenAdShowing == true");
  const Clock::time_point now = LocalNow();
  // Both time tests are strict. With an expiry of 14:00 the ad can be shown before that and is
  // destroyed after it; at exactly 14:00 it is neither, and the code falls through to a new load.
  if (now > _expireTime) {
    DestroyAppOpenAd();
    return PrintStatus("DateTime.Now > _expireTime ");
  }
  if (_appOpenAd && _appOpenAd->canShowAd() && now < _expireTime) {
    // The backdrop and the flag go up before show(), so a failure reported inside that call finds
    // them set and its handler has the last word on both.
    SetBlackBackground(true);
    isShowingAppopen = true;
    FullScreenAd_Shown.invoke();
    _appOpenAd->show();
    HideActiveBannersForAppOpen();
    return PrintStatus("Showing app open ad.");
  }
  isShowingAppopen = false;
  LoadAppOpenAd();
  PrintStatus("App open ad is not ready yet.");
}

void AdmobManager::DestroyAppOpenAd() {
  if (lowRam) return PrintStatus(kLowRam);
  if (!_appOpenAd) return;
  PrintStatus("Destroying app open ad.");
  _appOpenAd->destroy();
  _appOpenAd.reset();
}

// Any notification that does not lead to a show sets firstrun. For foreground, background,
// foreground, the first two only set it and the third tries to show the ad.
void AdmobManager::OnAppStateChanged(adsdk::AppState state) {
  if (lowRam) return PrintStatus(kLowRam);
  PrintStatus(std::string("App State changed to : ") + adsdk::toString(state));
  // The first notification only arms the handler.
  if (state == adsdk::AppState::Foreground && firstrun) {
    ShowAppOpenAdIfAvailable();
  } else {
    firstrun = true;
  }
}

void AdmobManager::RegisterEventHandlers(const std::shared_ptr<adsdk::AppOpenAd>& ad) {
  const engine::Ref<AdmobManager> self(this);
  ad->onAdPaid += [self](std::optional<adsdk::AdValue> value) {
    if (self) self->LogPaid(value, ", Formate = AppOpen, _AppOpen AdId = " + self->_AppOpenAdId);
  };
  ad->onAdFullScreenContentOpened += [self] {
    if (!self) return;
    self->isShowingAppopen = true;
    self->SetBlackBackground(true);
    self->PrintStatus("App open ad full screen content opened.");
  };
  // Clears the flag before raising FullScreenAd_Closed, so listeners no longer count this ad as
  // showing. Left set, it would make every format refuse its shows. The failure handler below must
  // undo the same things: flag, backdrop and hidden banners.
  ad->onAdFullScreenContentClosed += [self] {
    if (!self) return;
    self->isShowingAppopen = false;
    self->SetBlackBackground(false);
    self->FullScreenAd_Closed.invoke();
    self->ShowActiveBannersForAppOpen();
    self->LoadAppOpenAd();
    self->PrintStatus("App open ad full screen content closed.");
  };
  ad->onAdFullScreenContentFailed += [self](const adsdk::AdError& error) {
    if (!self) return;
    self->isShowingAppopen = false;
    self->FullScreenAd_Closed.invoke();
    self->ShowActiveBannersForAppOpen();
    self->LoadAppOpenAd();
    self->SetBlackBackground(false);
    self->PrintStatus("App open ad failed to open full screen content with error : " + error.toString());
  };
}

}  // namespace game
