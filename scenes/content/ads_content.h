#pragma once

#include <string>
#include <vector>

namespace scenes {

class JsonReader;

// One ad unit as the designers typed it. Real identifiers live here, never
// in code; in test mode the ad service's public test units are used instead.
struct AdUnitContent {
  std::string android;
  std::string ios;
  bool operator==(const AdUnitContent&) const = default;
};

struct BannerUnitContent : AdUnitContent {
  std::string position = "Bottom";  // Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center
  std::string size = "Banner";      // Banner, MediumRectangle, IABBanner, Leaderboard,
                                    // adaptiveSize, adaptiveCustomSize_500, collapsible
  bool operator==(const BannerUnitContent&) const = default;
};

// The "ads" section of content/game.json. Test and debug mode and the ad
// policies are flags (flags.testMode, flags.debugMode, flags.adPolicies).
struct AdsContent {
  std::vector<BannerUnitContent> banners;  // index 0-4 by screen
  std::vector<AdUnitContent> interstitials;
  std::vector<AdUnitContent> rewarded;
  std::vector<AdUnitContent> rewardedInterstitials;
  AdUnitContent appOpen;
  int minRamSizeGB = 1;
  bool testPanel = false;  // the developers' ad test panel in the menu
  bool operator==(const AdsContent&) const = default;
};

inline const std::vector<std::string> kBannerPositions = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                          "BottomLeft", "BottomRight", "Center"};
inline const std::vector<std::string> kBannerSizes = {"Banner",       "MediumRectangle",        "IABBanner",
                                                      "Leaderboard",  "adaptiveSize",           "adaptiveCustomSize_500",
                                                      "collapsible"};

AdsContent readAdsContent(const JsonReader& ads);

}  // namespace scenes
