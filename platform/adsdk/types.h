#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace adsdk {

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kFormatCount = 5;
const char* toString(Format format);
std::optional<Format> formatFromString(const std::string& name);

// The public test unit of each format. Requests for them follow the
// profile like any other unit, so a test build can meet a no-fill too; one
// of them requested for another format is an invalid request.
const char* testUnitId(Format format);
bool isTestUnitId(const std::string& unitId);

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* toString(AdPosition position);
bool isTopEdge(AdPosition position);

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* toString(ConsentStatus status);
std::optional<ConsentStatus> consentStatusFromString(const std::string& name);
// Ads may be requested once consent is obtained or not needed at all.
bool canRequestAds(ConsentStatus status);

enum class AppState { Background, Foreground };
const char* toString(AppState state);

enum class Orientation { Current, Portrait, Landscape };

// Density-independent banner size. Anchored adaptive sizes pick their height
// from the width (and the screen's orientation) when the view is created.
struct AdSize {
  enum class Kind { Standard, MediumRectangle, IabBanner, Leaderboard, AnchoredAdaptive, Custom };
  static constexpr int kFullWidth = -1;

  Kind kind = Kind::Standard;
  int width = 320;
  int height = 50;
  Orientation orientation = Orientation::Current;

  static AdSize banner() { return {Kind::Standard, 320, 50}; }
  static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  static AdSize iabBanner() { return {Kind::IabBanner, 468, 60}; }
  static AdSize leaderboard() { return {Kind::Leaderboard, 728, 90}; }
  // Height 0 until the view resolves it; kFullWidth means the screen width.
  static AdSize anchoredAdaptive(Orientation orientation, int width) {
    return {Kind::AnchoredAdaptive, width, 0, orientation};
  }
  static AdSize currentOrientationAnchoredAdaptive(int width) {
    return anchoredAdaptive(Orientation::Current, width);
  }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Anchored adaptive height for a width in the given orientation.
int adaptiveBannerHeight(int widthDp, bool landscape);

struct AdRequest {
  std::map<std::string, std::string> extras;
  AdRequest& addExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
};

struct RequestConfiguration {
  std::optional<bool> tagForChildDirectedTreatment;
  std::optional<bool> tagForUnderAgeOfConsent;
  bool publisherFirstPartyIdEnabled = false;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;
  std::string toString() const;
};

// A failure to show, or any error an ad reports.
struct AdError {
  int code = 0;
  std::string domain = "com.google.android.gms.ads";
  std::string message;
  const std::string& getMessage() const { return message; }
  int getCode() const { return code; }
  std::string toString() const;
};

struct LoadAdError : AdError {
  std::optional<ResponseInfo> responseInfo;
  std::string toString() const;
};

// Error codes the simulated network reports.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorInvalidRequest = 1;
inline constexpr int kErrorNetwork = 2;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorAdReused = 1;      // show: the ad was already shown
inline constexpr int kErrorNotReady = 3;      // show: not loaded, expired or destroyed
inline constexpr int kErrorAppBackground = 4;
inline constexpr int kErrorAnotherAdShowing = 5;

struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  Precision precision = Precision::Estimated;
  std::string currencyCode = "USD";
  std::int64_t valueMicros = 0;
  friend bool operator==(const AdValue&, const AdValue&) = default;
};
const char* toString(AdValue::Precision precision);

struct Reward {
  std::string type = "Reward";
  double amount = 1.0;
};

struct AdapterStatus {
  bool ready = true;
  std::string description;
  double latencySeconds = 0.0;
};

// Handed to the initialisation completion on success.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

}  // namespace adsdk
