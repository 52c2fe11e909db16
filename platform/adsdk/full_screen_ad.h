#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/adsdk/event.h"
#include "platform/adsdk/types.h"

namespace adsdk {

// A loaded full-screen ad: interstitial, rewarded, rewarded interstitial or
// app open. An ad shows once; after that, or once it has expired, showing it
// again raises onAdFullScreenContentFailed. A destroyed ad raises nothing.
// Every event arrives through the SDK's callback delivery, never inside the
// call that caused it.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  // An ad that was never loaded; showing it fails.
  explicit FullScreenAd(Format format) : format_(format) {}
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  Format format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  bool isLoaded() const { return loaded_; }
  bool wasShown() const { return shown_; }
  bool isDestroyed() const { return destroyed_; }
  bool isExpired() const;
  bool isOnScreen() const { return onScreen_; }
  // Loaded, never shown, not expired, not destroyed.
  bool canShowAd() const;
  void destroy();
  std::optional<ResponseInfo> getResponseInfo() const { return responseInfo_; }

  Event<std::optional<AdValue>> onAdPaid;
  Event<> onAdImpressionRecorded;
  Event<> onAdClicked;
  Event<> onAdFullScreenContentOpened;
  Event<> onAdFullScreenContentClosed;
  Event<const AdError&> onAdFullScreenContentFailed;

  // The player closes the ad before the simulated user would.
  void userCloses();

 protected:
  using Loaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
  static void loadAd(Format format, const std::string& unitId, const AdRequest& request,
                     std::function<std::shared_ptr<FullScreenAd>()> make, Loaded done);
  // Shows the ad; the reward handler (rewarded kinds) runs when it is earned.
  void present(std::function<void(const Reward&)> onReward);

 private:
  void finish(std::uint64_t showToken, bool rewarded);
  void fail(const AdError& error);
  // Raises an event later, unless the ad has been destroyed by then.
  void raiseLater(std::function<void(FullScreenAd&)> fire);

  Format format_;
  std::string unitId_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  bool onScreen_ = false;
  double loadedAt_ = 0.0;   // real seconds
  double expiresAt_ = 0.0;  // real seconds; 0 never
  std::optional<ResponseInfo> responseInfo_;
  Reward reward_;
  std::uint64_t showToken_ = 0;
  std::function<void(const Reward&)> onReward_;
};

// One format's ad type with its typed load.
template <class Self, Format kFormat>
class FullScreenAdOf : public FullScreenAd {
 public:
  FullScreenAdOf() : FullScreenAd(kFormat) {}
  using LoadCallback = std::function<void(std::shared_ptr<Self>, std::optional<LoadAdError>)>;

  // Completion runs once, with the ad or with the load error.
  static void load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
    loadAd(kFormat, unitId, request, [] { return std::make_shared<Self>(); },
           [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error) {
             if (done) done(std::static_pointer_cast<Self>(ad), std::move(error));
           });
  }
};

class InterstitialAd : public FullScreenAdOf<InterstitialAd, Format::Interstitial> {
 public:
  void show() { present(nullptr); }
};

class AppOpenAd : public FullScreenAdOf<AppOpenAd, Format::AppOpen> {
 public:
  void show() { present(nullptr); }
};

class RewardedAd : public FullScreenAdOf<RewardedAd, Format::Rewarded> {
 public:
  void show(std::function<void(const Reward&)> onReward) { present(std::move(onReward)); }
};

class RewardedInterstitialAd : public FullScreenAdOf<RewardedInterstitialAd, Format::RewardedInterstitial> {
 public:
  void show(std::function<void(const Reward&)> onReward) { present(std::move(onReward)); }
};

}  // namespace adsdk
