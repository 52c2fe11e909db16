#pragma once

// Shared pieces of the ad SDK tests: a quick, fully predictable profile, a
// recorder of callbacks with the frame they ran in, and a throwaway folder.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/adsdk/full_screen_ad.h"
#include "platform/adsdk/sdk.h"

namespace adsdk_test {

namespace fs = std::filesystem;

inline constexpr const char* kUnit = "ca-app-pub-1111111111111111/2222222222";

// Everything fills after exactly 0.5 s; a full watch lasts 3 s.
inline adsdk::Profile quickProfile() {
  adsdk::Profile p;
  p.initialization.latency = {0.25, 0.25};
  p.consent.latency = {0.25, 0.25};
  p.consent.formSeconds = 1.0;
  for (auto& f : p.formats) {
    f.loadLatency = {0.5, 0.5};
    f.watchSeconds = 3.0;
    f.earlyCloseSeconds = 1.0;
    f.paid = {1500, 1500, "USD", adsdk::AdValue::Precision::Precise, 0.0};
  }
  return p;
}

// A fresh SDK on `rt` with main-thread delivery on, as the game sets it.
inline adsdk::Sdk& sdkFor(engine::Runtime& rt, adsdk::Profile profile = quickProfile()) {
  adsdk::Sdk& sdk = adsdk::Sdk::of(rt);
  sdk.setMainThreadEvents(true);
  sdk.setProfile(std::move(profile));
  return sdk;
}

// Callback names in the order they ran, each with its frame number.
struct Recorder {
  explicit Recorder(engine::Runtime& rt) : rt(rt) {}
  engine::Runtime& rt;
  std::vector<std::string> events;
  std::vector<std::uint64_t> frames;
  void add(std::string name) {
    events.push_back(std::move(name));
    frames.push_back(rt.time().frameCount);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }
  // Hooks every event of a full-screen ad.
  void watch(adsdk::FullScreenAd& ad) {
    ad.onAdFullScreenContentOpened += [this] { add("opened"); };
    ad.onAdImpressionRecorded += [this] { add("impression"); };
    ad.onAdClicked += [this] { add("clicked"); };
    ad.onAdPaid += [this](std::optional<adsdk::AdValue> v) {
      add(v ? "paid " + std::to_string(v->valueMicros) + " " + v->currencyCode : "paid none");
    };
    ad.onAdFullScreenContentClosed += [this] { add("closed"); };
    ad.onAdFullScreenContentFailed += [this](const adsdk::AdError& e) { add("failed: " + e.message); };
  }
};

// Loads one ad of any full-screen format; `out` gets the ad or the error.
struct LoadResult {
  int calls = 0;
  std::shared_ptr<adsdk::FullScreenAd> ad;
  std::optional<adsdk::LoadAdError> error;
  std::uint64_t frame = 0;
};

inline void loadAny(engine::Runtime& rt, adsdk::Format format, const std::string& unit, LoadResult& out) {
  auto done = [&rt, &out](auto ad, std::optional<adsdk::LoadAdError> error) {
    ++out.calls;
    out.ad = ad;
    out.error = error;
    out.frame = rt.time().frameCount;
  };
  switch (format) {
    case adsdk::Format::Interstitial: adsdk::InterstitialAd::load(unit, {}, done); break;
    case adsdk::Format::Rewarded: adsdk::RewardedAd::load(unit, {}, done); break;
    case adsdk::Format::RewardedInterstitial: adsdk::RewardedInterstitialAd::load(unit, {}, done); break;
    case adsdk::Format::AppOpen: adsdk::AppOpenAd::load(unit, {}, done); break;
    case adsdk::Format::Banner: break;
  }
}

// Shows any full-screen ad; rewarded kinds report "reward" to the recorder.
inline void showAny(adsdk::FullScreenAd& ad, Recorder& rec) {
  auto onReward = [&rec](const adsdk::Reward&) { rec.add("reward"); };
  if (auto* a = dynamic_cast<adsdk::InterstitialAd*>(&ad)) a->show();
  if (auto* a = dynamic_cast<adsdk::AppOpenAd*>(&ad)) a->show();
  if (auto* a = dynamic_cast<adsdk::RewardedAd*>(&ad)) a->show(onReward);
  if (auto* a = dynamic_cast<adsdk::RewardedInterstitialAd*>(&ad)) a->show(onReward);
}

// Loads an ad, lets its latency pass, hooks the recorder and shows it.
// False when nothing loaded.
inline bool loadAndShow(engine::Runtime& rt, adsdk::Format format, const std::string& unit,
                        LoadResult& loaded, Recorder& rec) {
  loadAny(rt, format, unit, loaded);
  rt.stepSeconds(1.0);
  if (!loaded.ad) return false;
  rec.watch(*loaded.ad);
  showAny(*loaded.ad, rec);
  return true;
}

inline std::shared_ptr<adsdk::FullScreenAd> neverLoaded(adsdk::Format format) {
  switch (format) {
    case adsdk::Format::Rewarded: return std::make_shared<adsdk::RewardedAd>();
    case adsdk::Format::RewardedInterstitial: return std::make_shared<adsdk::RewardedInterstitialAd>();
    case adsdk::Format::AppOpen: return std::make_shared<adsdk::AppOpenAd>();
    default: return std::make_shared<adsdk::InterstitialAd>();
  }
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tumblo-adsdk-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace adsdk_test
