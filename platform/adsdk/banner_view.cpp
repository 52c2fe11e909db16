/*
 * Models a banner ad from creation to destruction. A load asks the Sdk for a decision and
 * completes after the decided latency; a fill is counted as an impression once the banner is
 * visible, which also raises the paid event. Events go out through the Sdk's delivery queue, not
 * from inside the call that caused them. Delayed work holds weak references, so a pending callback
 * does not keep the view alive.
 */
#include "platform/adsdk/banner_view.h"

#include "engine/log.h"
#include "platform/adsdk/sdk.h"

namespace adsdk {

namespace {
// Gives null when there is no current runtime, so show, hide, destroy and onScreen still work
// without one.
Sdk* existingSdk() {
  return engine::Runtime::hasCurrent() ? engine::Runtime::current().system<Sdk>() : nullptr;
}
}  // namespace

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
  Sdk* sdk = Sdk::current();
  const ScreenInfo screen = sdk ? sdk->screen() : ScreenInfo{};
  if (size.kind == AdSize::Kind::AnchoredAdaptive) {
    // The width must be settled first, because the adaptive height is computed from it.
    if (size.width == AdSize::kFullWidth || size.width <= 0) size.width = screen.widthDp();
    const bool landscape = size.orientation == Orientation::Landscape ||
                           (size.orientation == Orientation::Current && screen.landscape());
    size.height = adaptiveBannerHeight(size.width, landscape);
  }
  // Shared ownership from the start is what lets weak_from_this work in the delayed callbacks.
  std::shared_ptr<BannerView> view(new BannerView(std::move(unitId), size, position, screen.density));
  if (sdk) {
    sdk->registerBanner(view);
    sdk->trace("banner created " + view->unitId_ + " " + std::to_string(size.width) + "x" +
               std::to_string(size.height) + " at " + toString(position));
  }
  return view;
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position, float density)
    : unitId_(std::move(unitId)), size_(size), position_(position), density_(density) {}

// Sizes are density-independent: a height of 50 at density 2 gives 100 pixels.
float BannerView::getHeightInPixels() const { return static_cast<float>(size_.height) * density_; }
float BannerView::getWidthInPixels() const { return static_cast<float>(size_.width) * density_; }

void BannerView::loadAd(const AdRequest& request) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  if (destroyed_) {
    engine::Log::warning("adsdk: loadAd called on a destroyed banner view " + unitId_ + "; ignored");
    return;
  }
  request_ = request;
  const LoadDecision d = sdk->decideLoad(Format::Banner, unitId_);
  // Each load outdates the one before it. If a second load starts while the first is pending, the
  // first returns with token 1 against a loadToken_ of 2 and is dropped.
  const std::uint64_t token = ++loadToken_;
  std::string extras;
  for (const auto& [key, value] : request.extras) extras += " " + key + "=" + value;
  sdk->trace("load banner " + unitId_ + extras);
  sdk->schedule(d.latency, [weak = weak_from_this(), token, d] {
    if (auto view = weak.lock()) view->completeLoad(token, d);
  });
}

void BannerView::completeLoad(std::uint64_t token, const LoadDecision& d) {
  if (destroyed_ || token != loadToken_) return;
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  // A failure leaves loaded_ alone, so an ad from an earlier load stays on screen.
  if (d.outcome != LoadOutcome::Fill) {
    sdk->trace("banner load failed " + unitId_ + ": " + d.error.message);
    raiseLater([error = d.error](BannerView& v) { v.onBannerAdLoadFailed.raise(error); });
    return;
  }
  loaded_ = true;
  // The response id is read from the decision's error part, so a fill has to carry responseInfo
  // there too.
  responseInfo_ = ResponseInfo{d.error.responseInfo->responseId, "com.google.ads.mediation.admob.AdMobAdapter"};
  auto it = request_.extras.find("collapsible");
  collapsible_ = it == request_.extras.end() ? "" : it->second;
  // Each fill owes one impression, recorded right away if the banner is visible and otherwise at
  // the next show.
  impressionPending_ = true;
  sdk->trace("banner loaded " + unitId_);
  raiseLater([](BannerView& v) { v.onBannerAdLoaded.raise(); });
  if (visible_) recordImpression();
}

void BannerView::recordImpression() {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  // Cleared so that hiding and showing the same ad does not count it twice.
  impressionPending_ = false;
  // Also starts the period during which a collapsible banner is drawn expanded.
  impressionAt_ = sdk->now();
  const ShowDecision d = sdk->decideShow(Format::Banner, unitId_);
  raiseLater([paid = d.paid](BannerView& v) {
    v.onAdImpressionRecorded.raise();
    v.onAdPaid.raise(paid);
  });
  if (d.clicked) {
    sdk->schedule(1.0, [weak = weak_from_this()] {
      if (auto view = weak.lock()) view->raiseLater([](BannerView& v) { v.onAdClicked.raise(); });
    });
  }
}

void BannerView::raiseLater(std::function<void(BannerView&)> fire) {
  if (Sdk* sdk = Sdk::current()) {
    sdk->deliver([weak = weak_from_this(), fire = std::move(fire)] {
      // Tested at delivery, so events queued before destroy are not raised after it.
      if (auto view = weak.lock(); view && !view->destroyed_) fire(*view);
    });
  }
}

void BannerView::show() {
  if (destroyed_) return;
  visible_ = true;
  if (Sdk* sdk = existingSdk()) sdk->trace("banner show " + unitId_);
  if (loaded_ && impressionPending_) recordImpression();
}

void BannerView::hide() {
  if (destroyed_) return;
  visible_ = false;
  if (Sdk* sdk = existingSdk()) sdk->trace("banner hide " + unitId_);
}

void BannerView::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  if (Sdk* sdk = existingSdk()) sdk->trace("banner destroyed " + unitId_);
}

std::optional<BannerOnScreen> BannerView::onScreen() const {
  if (destroyed_ || !loaded_ || !visible_) return std::nullopt;
  const Sdk* sdk = existingSdk();
  const ScreenInfo screen = sdk ? sdk->screen() : ScreenInfo{};
  BannerOnScreen drawn;
  drawn.unitId = unitId_;
  drawn.position = position_;
  drawn.width = getWidthInPixels();
  drawn.height = getHeightInPixels();
  // The space left over places the banner: 640 pixels on a 1080 wide screen leave 440, so a
  // centred banner starts at x 220 and a right-hand one at 440. Vertically, 0 is the top edge and
  // freeY puts the banner against the bottom.
  const float freeX = static_cast<float>(screen.widthPx) - drawn.width;
  const float freeY = static_cast<float>(screen.heightPx) - drawn.height;
  switch (position_) {
    case AdPosition::Top: drawn.x = freeX / 2; drawn.y = 0; break;
    case AdPosition::Bottom: drawn.x = freeX / 2; drawn.y = freeY; break;
    case AdPosition::TopLeft: drawn.x = 0; drawn.y = 0; break;
    case AdPosition::TopRight: drawn.x = freeX; drawn.y = 0; break;
    case AdPosition::BottomLeft: drawn.x = 0; drawn.y = freeY; break;
    case AdPosition::BottomRight: drawn.x = freeX; drawn.y = freeY; break;
    case AdPosition::Center: drawn.x = freeX / 2; drawn.y = freeY / 2; break;
  }
  drawn.collapsible = collapsible_;
  // With an impression at 10 s and a collapse time of 5 s, the banner is expanded until just
  // before 15 s. Without an Sdk there is no clock to ask, so it counts as collapsed.
  drawn.expanded = !collapsible_.empty() && sdk &&
                   sdk->now() < impressionAt_ + sdk->profile().format(Format::Banner).collapsedAfterSeconds;
  return drawn;
}

}  // namespace adsdk
