/*
 * Turns the configured banner kind into an SDK size, stores it in _adsize and returns a reference
 * to that member, so a later call can change what an earlier caller's reference shows.
 */
#include "game/ads/_bannerAd.h"

namespace game {

const adsdk::AdSize& _bannerAd::_AdSize() {
  switch (adSize) {
    case BannerAdSize::Banner:
    case BannerAdSize::collapsible: _adsize = adsdk::AdSize::banner(); break;
    case BannerAdSize::MediumRectangle: _adsize = adsdk::AdSize::mediumRectangle(); break;
    case BannerAdSize::IABBanner: _adsize = adsdk::AdSize::iabBanner(); break;
    case BannerAdSize::Leaderboard: _adsize = adsdk::AdSize::leaderboard(); break;
    case BannerAdSize::adaptiveSize:
      _adsize = adsdk::AdSize::currentOrientationAnchoredAdaptive(adsdk::AdSize::kFullWidth);
      break;
    case BannerAdSize::adaptiveCustomSize_500:
      // 500 is the width; the SDK works out the height.
      _adsize = adsdk::AdSize::currentOrientationAnchoredAdaptive(500);
      break;
  }
  return _adsize;
}

}  // namespace game
