#pragma once

#include <cstdint>

#include "game/ads/AdUnit.h"
#include "platform/adsdk/types.h"

namespace game {

// A banner unit: its identifier, where it sits and how big it is.
struct _bannerAd : AdUnit {
  enum class BannerAdSize : std::int32_t {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    adaptiveSize = 4,
    adaptiveCustomSize_500 = 5,
    collapsible = 6,
  };

  adsdk::AdPosition _AdPosition = adsdk::AdPosition::Bottom;
  BannerAdSize adSize = BannerAdSize::Banner;
  adsdk::AdSize _adsize = adsdk::AdSize::banner();

  // The SDK size for adSize, refreshed on every read; a value outside the
  // enumeration keeps the size computed before.
  const adsdk::AdSize& _AdSize();
};

}  // namespace game
