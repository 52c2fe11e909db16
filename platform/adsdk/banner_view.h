#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/adsdk/event.h"
#include "platform/adsdk/types.h"

namespace adsdk {

struct BannerOnScreen;
struct LoadDecision;

// A banner strip at a fixed place on the screen. A new view is visible by
// default, so it appears by itself once its ad has loaded; show and hide
// only change visibility and never reload. A later load replaces an earlier
// one still in flight. A destroyed view raises nothing more.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  const std::string& unitId() const { return unitId_; }
  AdPosition position() const { return position_; }
  // The size with an adaptive height resolved for the screen it was made on.
  const AdSize& size() const { return size_; }
  float getHeightInPixels() const;
  float getWidthInPixels() const;
  std::optional<ResponseInfo> getResponseInfo() const { return responseInfo_; }
  const AdRequest& lastRequest() const { return request_; }
  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return visible_; }
  bool isDestroyed() const { return destroyed_; }
  // Where it is drawn now, when it is drawn at all.
  std::optional<BannerOnScreen> onScreen() const;

  Event<> onBannerAdLoaded;
  Event<const LoadAdError&> onBannerAdLoadFailed;
  Event<std::optional<AdValue>> onAdPaid;
  Event<> onAdImpressionRecorded;
  Event<> onAdClicked;

 private:
  BannerView(std::string unitId, AdSize size, AdPosition position, float density);
  void completeLoad(std::uint64_t token, const LoadDecision& decision);
  void recordImpression();
  void raiseLater(std::function<void(BannerView&)> fire);

  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  float density_;
  AdRequest request_;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  bool impressionPending_ = false;
  double impressionAt_ = 0.0;
  std::string collapsible_;
  std::uint64_t loadToken_ = 0;
  std::optional<ResponseInfo> responseInfo_;
};

}  // namespace adsdk
