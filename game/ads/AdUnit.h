#pragma once

#include <string>

namespace game {

// One designer-set ad unit: the identifier per platform, as typed (spaces
// around it are allowed and trimmed at start-up). IOS is kept for the data's
// sake; the game never reads it.
struct AdUnit {
  std::string ANDROID;
  std::string IOS;
};

// The full-screen and app-open unit records are plain units.
using _InterstitialAd = AdUnit;
using _RewardedAd = AdUnit;
using _RewardedInterstitalAd = AdUnit;
using _appOpen = AdUnit;

}  // namespace game
