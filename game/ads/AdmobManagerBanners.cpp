// The banner side of the ad manager: one view per banner unit, created on its
// first show and kept across hides; two policies step banners aside while
// full-screen ads are up.
#include <sstream>

#include "game/ads/AdmobManager.h"
#include "game/common/Guard.h"

namespace game {

namespace {
// Default stream formatting drops trailing zeros: 50.0f becomes "50", where std::to_string would
// give "50.000000".
std::string floatText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

// The unit table only has to be longer than the index, not equal in size: with three views but two
// units, index 2 is rejected while 0 and 1 pass. The methods below index the arrays without
// further range checks, so this test must come first.
bool AdmobManager::validBanner(int index) const {
  // Every banner array has the table's length; before the tables exist
  // (start-up stopped early) there is no valid index.
  const std::size_t size = _bannerViews.size();
  return Guard::Within(index, size) && _BannerAdId.size() == size &&
         _bannerLoaded.size() == size && _bannerShowing.size() == size &&
         _bannerShowingForAllADs.size() == size && static_cast<std::size_t>(index) < _BannerAdUnit.size();
}

// A banner that has already loaded is shown again from its kept view, while an unloaded one goes
// through RequestBanner. A show, hide and show in quick succession, before the load ends,
// therefore replaces the first view with a new one.
void AdmobManager::Show_BannerAd(int index) {
  if (lowRam || !validBanner(index)) return;
  if (_bannerShowing[index]) return;
  // Consent matters only for a new request; a loaded banner can return without asking again.
  if (!_bannerLoaded[index] && !ConsentAllowsRequests()) return;
  // Records that the banner is wanted, not that it is visible yet: OnBannerAdLoaded reads this
  // flag to decide whether the view may stay up.
  _bannerShowing[index] = true;
  if (!_bannerLoaded[index]) {
    _bannerViews[index] = RequestBanner(index);
  } else if (_bannerViews[index]) {
    _bannerViews[index]->show();
  }
}

// Expects an index that validBanner has accepted. The old view is destroyed before the new one is
// made, so a unit does not keep two, and the caller must store the result because the handlers
// compare their view with the stored one.
std::shared_ptr<adsdk::BannerView> AdmobManager::RequestBanner(int index) {
  if (_bannerViews[index]) {
    _bannerViews[index]->destroy();
    _bannerViews[index].reset();
  }
  _bannerAd& unit = _BannerAdUnit[index];
  auto view = adsdk::BannerView::create(_BannerAdId[index], unit._AdSize(), unit._AdPosition);
  adsdk::AdRequest request = CreateAdRequest();
  // The extra names the edge the banner folds towards. A collapsible unit at a position other than
  // Top or Bottom is requested without it.
  if (unit.adSize == _bannerAd::BannerAdSize::collapsible) {
    if (unit._AdPosition == adsdk::AdPosition::Top) request.addExtra("collapsible", "top");
    if (unit._AdPosition == adsdk::AdPosition::Bottom) request.addExtra("collapsible", "bottom");
  }
  view->loadAd(request);
  const engine::Ref<AdmobManager> self(this);
  // The handlers act on this view only: a replaced view's late events would
  // otherwise touch its successor's state.
  const std::weak_ptr<adsdk::BannerView> weak = view;
  auto current = [self, index, weak] {
    return self && self->validBanner(index) && self->_bannerViews[index] == weak.lock();
  };
  view->onBannerAdLoaded += [self, index, current] {
    if (current()) self->OnBannerAdLoaded(index);
  };
  view->onBannerAdLoadFailed += [self, index, current](const adsdk::LoadAdError& error) {
    if (current()) self->OnBannerAdLoadFailed(error, index);
  };
  return view;
}

adsdk::AdRequest AdmobManager::CreateAdRequest() const { return adsdk::AdRequest{}; }

void AdmobManager::OnBannerAdLoaded(int index) {
  _bannerLoaded[index] = true;
  // The banner was hidden or stepped aside while loading. In the second case its mark in
  // _bannerShowingForAllADs stays set, so bringBack still shows it later.
  if (!_bannerShowing[index]) Hide_BannerAd(index);
  const auto& view = _bannerViews[index];
  const auto info = view ? view->getResponseInfo() : std::nullopt;
  PrintStatus("Banner view loaded an ad with response : " + (info ? info->toString() : std::string()));
  const float height = view ? view->getHeightInPixels() : 0.0f;
  const float width = view ? view->getWidthInPixels() : 0.0f;
  PrintStatus("Ad Height: " + floatText(height) + ", width: " + floatText(width));
}

void AdmobManager::OnBannerAdLoadFailed(const adsdk::LoadAdError& error, int index) {
  // The view and the showing flag stay as they are. After a hide, the next show finds the banner
  // unloaded and requests a new view.
  _bannerLoaded[index] = false;
  PrintStatus("_bannerViews " + std::to_string(index) + " Banner ad failed to load with error: " +
              error.toString());
}

// Keeps the view and its loaded flag, so the next show needs no new request.
void AdmobManager::Hide_BannerAd(int index) {
  if (!validBanner(index)) return;
  _bannerShowing[index] = false;
  if (_bannerViews[index]) _bannerViews[index]->hide();
}

// Clears the flags along with the view, so bringBack skips this banner and the next show starts
// with a fresh request.
void AdmobManager::Destroy_BannerAd(int index) {
  if (!validBanner(index)) return;
  if (_bannerViews[index]) _bannerViews[index]->destroy();
  _bannerViews[index].reset();
  _bannerLoaded[index] = false;
  _bannerShowing[index] = false;
  _bannerShowingForAllADs[index] = false;
  PrintStatus("_Banner Destroy Called");
}

// Marks just the banners it hides itself: if 0 is showing and 1 was already hidden, only 0 is
// marked and only 0 comes back. A second call before bringBack finds 0 no longer showing and
// leaves its mark alone.
void AdmobManager::stepAside(bool topEdgeOnly) {
  for (std::size_t i = 0; i < _bannerViews.size(); ++i) {
    if (!validBanner(static_cast<int>(i)) || !_bannerViews[i] || !_bannerShowing[i]) continue;
    if (topEdgeOnly && !adsdk::isTopEdge(_BannerAdUnit[i]._AdPosition)) continue;
    _bannerViews[i]->hide();
    _bannerShowing[i] = false;
    _bannerShowingForAllADs[i] = true;
  }
}

// Needs no edge test, since the marks already say which banners stepped aside. Each mark is
// cleared once used, so a repeated call shows nothing more.
void AdmobManager::bringBack() {
  for (std::size_t i = 0; i < _bannerViews.size(); ++i) {
    if (!validBanner(static_cast<int>(i)) || !_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
    _bannerViews[i]->show();
    _bannerShowing[i] = true;
    _bannerShowingForAllADs[i] = false;
  }
}

// The policy flag is read here and again in ShowActiveBanners, so it must keep its value while an
// ad is up, or the marked banners are not brought back.
void AdmobManager::HideActiveBanners() {
  if (HideBannerWhenShowingFullScreenAd) stepAside(false);
}

void AdmobManager::ShowActiveBanners() {
  if (HideBannerWhenShowingFullScreenAd) bringBack();
}

// With the full-screen policy on, the facade's handler covers app-open ads.
void AdmobManager::HideActiveBannersForAppOpen() {
  // The app-open policy acts only when the full-screen one is off: with both on, this does
  // nothing; with only the top policy on, a top banner steps aside and a bottom one stays.
  if (!HideBannerWhenShowingFullScreenAd && HideTopBannersWhenShowingAppOpen) stepAside(true);
}

void AdmobManager::ShowActiveBannersForAppOpen() {
  if (!HideBannerWhenShowingFullScreenAd && HideTopBannersWhenShowingAppOpen) bringBack();
}

}  // namespace game
