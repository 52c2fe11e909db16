/*
 * Turns the ad enums into text and some of them back, recognises test unit ids, sizes adaptive
 * banners and prints errors. Format lookups index two tables by the enum's value, and the same
 * tables are searched to go from text to a format or to spot a test unit. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "platform/adsdk/types.h"

#include <algorithm>
#include <cmath>

namespace adsdk {

namespace {
// Entries must follow the order of Format, whose value is the index. If kFormatCount grew without
// a new entry, the last slot would be a null pointer.
constexpr const char* kFormatNames[kFormatCount] = {"banner", "interstitial", "rewarded",
                                                    "rewardedInterstitial", "appOpen"};
constexpr const char* kTestUnits[kFormatCount] = {
    "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/1033173712",
    "ca-app-pub-3940256099942544/5224354917", "ca-app-pub-3940256099942544/5354046379",
    "ca-app-pub-3940256099942544/9257395921"};
}  // namespace

// The index is not checked, so format must be one of the enumerators.
const char* toString(Format format) { return kFormatNames[static_cast<int>(format)]; }

std::optional<Format> formatFromString(const std::string& name) {
  for (int i = 0; i < kFormatCount; ++i) {
    // The match is exact and case-sensitive: appOpen is found, AppOpen is not.
    if (name == kFormatNames[i]) return static_cast<Format>(i);
  }
  return std::nullopt;
}

const char* testUnitId(Format format) { return kTestUnits[static_cast<int>(format)]; }

bool isTestUnitId(const std::string& unitId) {
  return std::any_of(std::begin(kTestUnits), std::end(kTestUnits),
                     [&](const char* id) { return unitId == id; });
}

const char* toString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  // Reached only by a value cast from outside the enumerators.
  return "?";
}

bool isTopEdge(AdPosition position) {
  return position == AdPosition::Top || position == AdPosition::TopLeft ||
         position == AdPosition::TopRight;
}

const char* toString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "?";
}

std::optional<ConsentStatus> consentStatusFromString(const std::string& name) {
  // A new status must be added to this list as well, or its name would not read back.
  for (auto s : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                 ConsentStatus::Obtained}) {
    if (name == toString(s)) return s;
  }
  return std::nullopt;
}

bool canRequestAds(ConsentStatus status) {
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

const char* toString(AppState state) {
  return state == AppState::Background ? "Background" : "Foreground";
}

int adaptiveBannerHeight(int widthDp, bool landscape) {
  // Roughly a 6.4:1 strip in portrait, flatter in landscape, within the
  // heights an anchored banner may take.
  const int height = static_cast<int>(std::lround(widthDp / (landscape ? 12.0 : 6.4)));
  // In portrait a width of 360 gives 56.25, so 56, while 600 gives 94 and is cut to 90. In
  // landscape 360 gives 30 and is raised to 32.
  return std::clamp(height, landscape ? 32 : 50, 90);
}

std::string ResponseInfo::toString() const {
  return "{ \"Response ID\": \"" + responseId + "\", \"Mediation Adapter Class Name\": \"" +
         adapterClassName + "\" }";
}

std::string AdError::toString() const {
  return "{ \"Code\": " + std::to_string(code) + ", \"Message\": \"" + message +
         "\", \"Domain\": \"" + domain + "\" }";
}

std::string LoadAdError::toString() const {
  std::string text = AdError::toString();
  // Drops the closing brace so the response info can join the same object; the base text must
  // therefore keep that brace as its last character.
  text.pop_back();
  text += ", \"Response Info\": " + (responseInfo ? responseInfo->toString() : "null") + " }";
  return text;
}

const char* toString(AdValue::Precision precision) {
  switch (precision) {
    case AdValue::Precision::Unknown: return "Unknown";
    case AdValue::Precision::Estimated: return "Estimated";
    case AdValue::Precision::PublisherProvided: return "PublisherProvided";
    case AdValue::Precision::Precise: return "Precise";
  }
  return "?";
}

}  // namespace adsdk
