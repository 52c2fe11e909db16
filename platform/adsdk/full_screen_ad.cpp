/*
 * Runs the life of a simulated full-screen ad: a load decided at once and completed after its
 * latency, then a single show with a timed end. present checks the ad and the SDK, marks the ad
 * used, puts it on screen and schedules the click and the close; finish ends the show, whether the
 * timer or the player comes first. A show token ties scheduled steps to their show. Events go out
 * through raiseLater, which keeps the ad alive until delivery and drops them if it was destroyed.
 */
#include "platform/adsdk/full_screen_ad.h"

#include <cstdio>

#include "engine/log.h"
#include "platform/adsdk/sdk.h"

namespace adsdk {

namespace {
bool grantsReward(Format format) {
  return format == Format::Rewarded || format == Format::RewardedInterstitial;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}
}  // namespace

// Expired from the exact second on: with expiresAt_ at 3700, a clock of 3700 already counts.
// Without a runtime or SDK there is no clock, and the ad counts as not expired.
bool FullScreenAd::isExpired() const {
  const Sdk* sdk = engine::Runtime::hasCurrent() ? engine::Runtime::current().system<Sdk>() : nullptr;
  return loaded_ && expiresAt_ > 0.0 && sdk && sdk->now() >= expiresAt_;
}

bool FullScreenAd::canShowAd() const { return loaded_ && !shown_ && !destroyed_ && !isExpired(); }

void FullScreenAd::loadAd(Format format, const std::string& unitId, const AdRequest& request,
                          std::function<std::shared_ptr<FullScreenAd>()> make, Loaded done) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  // The outcome is fixed at the call and only its completion waits. make runs on a fill alone, so
  // a failed load creates no ad.
  const LoadDecision d = sdk->decideLoad(format, unitId);
  std::string extras;
  for (const auto& [key, value] : request.extras) extras += " " + key + "=" + value;
  sdk->trace(std::string("load ") + toString(format) + " " + unitId + extras);
  sdk->schedule(d.latency, [sdk, format, unitId, d, make = std::move(make), done = std::move(done)] {
    if (d.outcome != LoadOutcome::Fill) {
      sdk->trace(std::string("load failed ") + toString(format) + " " + unitId + ": " + d.error.message);
      sdk->deliver([done, error = d.error] {
        if (done) done(nullptr, error);
      });
      return;
    }
    std::shared_ptr<FullScreenAd> ad = make();
    const FormatProfile& fp = sdk->profile().format(format);
    ad->unitId_ = unitId;
    ad->loaded_ = true;
    ad->loadedAt_ = sdk->now();
    // Expiry counts from the ad's arrival, not from the request: an ad arriving at 100 s with
    // 14400 s to live expires at 14500 s.
    ad->expiresAt_ = fp.expirySeconds > 0.0 ? sdk->now() + fp.expirySeconds : 0.0;
    // The decision carries the response id inside its error part on a fill too, so responseInfo
    // must be set there for every outcome that gets this far.
    ad->responseInfo_ = ResponseInfo{d.error.responseInfo->responseId,
                                     "com.google.ads.mediation.admob.AdMobAdapter"};
    ad->reward_ = fp.reward;
    sdk->trace(std::string("loaded ") + toString(format) + " " + unitId);
    sdk->deliver([done, ad] {
      if (done) done(ad, std::nullopt);
    });
  });
}

void FullScreenAd::destroy() {
  if (destroyed_) return;
  // Set before anything else: events already queued look at this flag when they come out, and are
  // then dropped.
  destroyed_ = true;
  onReward_ = nullptr;
  if (Sdk* sdk = engine::Runtime::hasCurrent() ? engine::Runtime::current().system<Sdk>() : nullptr) {
    sdk->trace(std::string("destroyed ") + toString(format_) + " " + unitId_);
    if (onScreen_) sdk->endFullScreen(this);
  }
  onScreen_ = false;
}

void FullScreenAd::raiseLater(std::function<void(FullScreenAd&)> fire) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  // Holds the ad until the event is out, as a real SDK holds an ad on screen.
  sdk->deliver([ad = shared_from_this(), fire = std::move(fire)] {
    if (!ad->destroyed_) fire(*ad);
  });
}

void FullScreenAd::fail(const AdError& error) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  sdk->trace(std::string("failed to show ") + toString(format_) + " " + unitId_ + ": " + error.message);
  // The closure owns the ad across the zero-delay step, until raiseLater takes its own hold.
  sdk->schedule(0.0, [self = shared_from_this(), error] {
    self->raiseLater([error](FullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(error); });
  });
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  // fail and raiseLater call shared_from_this, which throws for an object without a shared owner,
  // so this is ruled out before either can be reached.
  if (weak_from_this().expired()) {
    engine::Log::error("adsdk: an ad must be held by a shared pointer to be shown; ignored");
    return;
  }
  if (destroyed_) {
    engine::Log::warning(std::string("adsdk: show called on a destroyed ") + toString(format_) + " ad; ignored");
    return;
  }
  const double now = sdk->now();
  if (!loaded_) return fail({kErrorNotReady, "com.google.android.gms.ads", "The ad has not been loaded."});
  // Tested before expiry, so an ad both shown and expired is reported as reused.
  if (shown_) {
    return fail({kErrorAdReused, "com.google.android.gms.ads", "The ad has already been shown; load a new one."});
  }
  if (isExpired()) {
    return fail({kErrorNotReady, "com.google.android.gms.ads",
                 "The ad has expired (loaded " + seconds(now - loadedAt_) +
                     " ago); load a new one."});
  }
  if (sdk->fullScreenAd()) {
    return fail({kErrorAnotherAdShowing, "com.google.android.gms.ads", "Another full-screen ad is already showing."});
  }
  if (sdk->appInBackground()) {
    return fail({kErrorAppBackground, "com.google.android.gms.ads",
                 "The ad cannot be shown while the app is in the background."});
  }
  const ShowDecision d = sdk->decideShow(format_, unitId_);
  // Set before the outcome is looked at, so an ad that fails to open is used up as well. A refusal
  // because of another ad or the background comes earlier and leaves it unshown.
  shown_ = true;
  if (d.outcome == ShowOutcome::FailedToOpen) return fail(d.error);

  const bool rewardDue = grantsReward(format_) && d.outcome == ShowOutcome::WatchedToEnd;
  // The first show takes token 1. Closing it moves the count to 2, so a timer still holding 1
  // finds a mismatch in finish and does nothing.
  const std::uint64_t token = ++showToken_;
  onReward_ = std::move(onReward);
  onScreen_ = true;
  sdk->beginFullScreen(shared_from_this(), {format_, unitId_, now, now + d.closeAfter, rewardDue});
  sdk->trace(std::string("showing ") + toString(format_) + " " + unitId_ + " for " + seconds(d.closeAfter) +
             (rewardDue ? ", watched to the end" : grantsReward(format_) ? ", closed early" : ""));
  // What a real ad reports as it comes up: opened, the impression, its revenue.
  raiseLater([paid = d.paid](FullScreenAd& ad) {
    ad.onAdFullScreenContentOpened.raise();
    ad.onAdImpressionRecorded.raise();
    ad.onAdPaid.raise(paid);
  });
  // Weak, so pending steps do not prolong the ad's life; once it is released they do nothing.
  auto weak = weak_from_this();
  if (d.clicked) {
    // The click falls halfway, at 7.5 s of a 15 s show, and is skipped if the ad has closed by
    // then.
    sdk->schedule(d.closeAfter / 2.0, [this, weak, token] {
      if (weak.lock() && token == showToken_ && onScreen_) {
        raiseLater([](FullScreenAd& ad) { ad.onAdClicked.raise(); });
      }
    });
  }
  sdk->schedule(d.closeAfter, [this, weak, token, rewardDue] {
    if (weak.lock()) finish(token, rewardDue);
  });
}

// Closing early forfeits the reward, even if the show was decided as watched to the end. Off
// screen this does nothing.
void FullScreenAd::userCloses() { finish(showToken_, false); }

void FullScreenAd::finish(std::uint64_t showToken, bool rewarded) {
  if (showToken != showToken_ || !onScreen_) return;
  onScreen_ = false;
  ++showToken_;  // the show's remaining steps no longer apply
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  sdk->trace(std::string("closed ") + toString(format_) + " " + unitId_ + (rewarded ? ", reward earned" : ""));
  // The reward is queued ahead of the closed event. The handler moves into the closure, so
  // clearing onReward_ below cannot lose it.
  if (rewarded) {
    raiseLater([handler = std::move(onReward_), reward = reward_](FullScreenAd&) {
      if (handler) handler(reward);
    });
  }
  // On an early close this lets go of the unused handler and whatever it captured.
  onReward_ = nullptr;
  raiseLater([](FullScreenAd& ad) { ad.onAdFullScreenContentClosed.raise(); });
  sdk->endFullScreen(this);  // last: it may release the ad
}

}  // namespace adsdk
