/*
 * Plays the ad network and the person watching on one queue of timed actions. A load or show is
 * decided up front from the profile, the seeded random stream and any forced outcome, and the
 * decision carries its delay. afterUpdate polls the app's pause state first, then runs the actions
 * that are due, and deliver passes results to the game's callbacks. Decisions share one random
 * stream, so a repeatable run needs the same order of requests as well as the same seed.
 */
#include "platform/adsdk/sdk.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "platform/adsdk/banner_view.h"
#include "platform/adsdk/full_screen_ad.h"

namespace adsdk {

namespace {
constexpr std::size_t kEventLogLimit = 5000;
}  // namespace

// Members are built in declaration order, so profile_ already holds its seed when random_ reads
// it. Taking lastPaused_ from the app keeps the first poll from reporting a false change.
Sdk::Sdk(engine::Runtime& runtime)
    : runtime_(runtime), random_(profile_.seed), lastPaused_(runtime.app().paused) {}

Sdk::~Sdk() = default;

Sdk& Sdk::of(engine::Runtime& runtime) {
  if (Sdk* sdk = runtime.system<Sdk>()) return *sdk;
  return runtime.addSystem<Sdk>(runtime);
}

Sdk* Sdk::current() {
  if (!engine::Runtime::hasCurrent()) {
    engine::writeStderr(engine::LogLevel::Error, "adsdk: called without a running engine runtime; ignored");
    return nullptr;
  }
  return &of(engine::Runtime::current());
}

void Sdk::setProfile(Profile profile) {
  profile_ = std::move(profile);
  random_.reseed(profile_.seed);
  trace("profile set, seed " + std::to_string(profile_.seed));
}

// Hands out forced values oldest first. A drained queue stays in the map, so a missing and an
// empty entry both mean nothing is forced. For paid events T is itself optional: the outer one
// says whether anything was forced, the inner one whether the event carries a value.
template <class T>
std::optional<T> Sdk::takeForced(std::map<std::string, std::deque<T>>& table,
                                 const std::string& unitId) {
  auto it = table.find(unitId);
  if (it == table.end() || it->second.empty()) return std::nullopt;
  T value = std::move(it->second.front());
  it->second.pop_front();
  return value;
}

void Sdk::forceNextLoad(const std::string& unitId, LoadOutcome outcome) {
  forcedLoads_[unitId].push_back(outcome);
}
void Sdk::forceNextShow(const std::string& unitId, ShowOutcome outcome) {
  forcedShows_[unitId].push_back(outcome);
}
void Sdk::forceNextPaid(const std::string& unitId, std::optional<AdValue> value) {
  forcedPaid_[unitId].push_back(std::move(value));
}

double Sdk::now() const { return runtime_.time().unscaledTime; }

bool Sdk::appInBackground() const { return runtime_.app().paused; }

void Sdk::setAppPauseOnBackground(bool on) {
  appPauseOnBackground_ = on;
  trace(std::string("app pause on background ") + (on ? "on" : "off"));
}

void Sdk::setMainThreadEvents(bool on) {
  mainThreadEvents_ = on;
  trace(std::string("main-thread events ") + (on ? "on" : "off"));
}

void Sdk::setRequestConfiguration(RequestConfiguration config) {
  auto tag = [](const std::optional<bool>& t) { return t ? (*t ? "true" : "false") : "unset"; };
  trace(std::string("request configuration: child-directed ") + tag(config.tagForChildDirectedTreatment) +
        ", under age of consent " + tag(config.tagForUnderAgeOfConsent) + ", publisher first-party id " +
        (config.publisherFirstPartyIdEnabled ? "on" : "off"));
  requestConfig_ = config;
}

void Sdk::initialize(std::function<void(std::optional<InitializationStatus>)> done) {
  trace("initialize requested");
  if (initState_ == InitState::Done) {
    schedule(0.0, [this, done] {
      deliver([done] {
        if (done) done(InitializationStatus{{{"com.google.android.gms.ads.MobileAds", {true, "", 0.0}}}});
      });
    });
    return;
  }
  initWaiters_.push_back(std::move(done));
  if (initState_ == InitState::InProgress) return;
  initState_ = InitState::InProgress;
  const double latency = draw(profile_.initialization.latency);
  schedule(latency, [this, latency] {
    const bool ok = !profile_.initialization.fails;
    // Going back to NotStarted after a failure lets a later call try again.
    initState_ = ok ? InitState::Done : InitState::NotStarted;
    trace(ok ? "initialization complete" : "initialization failed");
    std::optional<InitializationStatus> status;
    if (ok) status = InitializationStatus{{{"com.google.android.gms.ads.MobileAds", {true, "", latency}}}};
    // The list is emptied before the first callback, because with direct delivery a waiter may
    // call initialize and append to initWaiters_ while this loop runs.
    for (auto& waiter : std::exchange(initWaiters_, {})) {
      deliver([waiter, status] {
        if (waiter) waiter(status);
      });
    }
  });
}

// The counter breaks ties, so actions due at the same moment run in the order they were scheduled.
// It also keeps the keys unique; emplace would drop an action whose key already exists.
void Sdk::schedule(double delaySeconds, std::function<void()> action) {
  scheduled_.emplace(Scheduled{now() + std::max(0.0, delaySeconds), ++scheduleOrder_}, std::move(action));
}

void Sdk::deliver(std::function<void()> callback) {
  if (mainThreadEvents_) {
    runtime_.tasks().post(std::move(callback));
    return;
  }
  // A direct callback runs inside the tick, so an exception must stop here or it would cut short
  // the remaining waiters and due actions.
  try {
    callback();
  } catch (const std::exception& e) {
    engine::Log::error(std::string("ad callback threw: ") + e.what());
  } catch (...) {
    engine::Log::error("ad callback threw an unknown exception");
  }
}

void Sdk::trace(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[ads %8.3f] ", now());
  eventLog_.push_back(stamp + line);
  if (eventLog_.size() > kEventLogLimit) eventLog_.pop_front();
  if (traceSink_) traceSink_(eventLog_.back());
}

std::string Sdk::nextResponseId() {
  char id[32];
  std::snprintf(id, sizeof id, "sim-%08llx", static_cast<unsigned long long>(++responseCount_));
  return id;
}

LoadDecision Sdk::decideLoad(Format format, const std::string& unitId) {
  const FormatProfile& fp = profile_.format(format);
  // Every request draws the same numbers, whichever way it goes, so one
  // forced outcome does not shift the rest of the run.
  LoadDecision d;
  d.latency = draw(fp.loadLatency);
  const double errorRoll = random_.unit();
  const double fillRoll = random_.unit();
  d.error.responseInfo = ResponseInfo{nextResponseId(), ""};
  // A forced outcome comes before the identifier checks, so even an empty unit id can be made to
  // fill.
  if (auto forced = takeForced(forcedLoads_, unitId)) {
    d.outcome = *forced;
  } else if (unitId.empty() || (isTestUnitId(unitId) && unitId != testUnitId(format))) {
    d.outcome = LoadOutcome::Error;
    d.error.code = kErrorInvalidRequest;
    d.error.message = unitId.empty() ? "Invalid request: the ad unit ID is empty."
                                     : "Invalid request: the ad unit ID does not match the ad format.";
    // Returning here keeps the profile's error code from replacing the invalid-request code below.
    return d;
  } else if (errorRoll < fp.loadErrorRate) {
    d.outcome = LoadOutcome::Error;
  } else {
    // The fill rate applies only to requests that pass the error roll: an error rate of 0.1 with a
    // fill rate of 0.5 gives 10% errors, 45% fills and 45% no-fills.
    d.outcome = fillRoll < fp.fillRate ? LoadOutcome::Fill : LoadOutcome::NoFill;
  }
  if (d.outcome == LoadOutcome::NoFill) {
    d.error.code = kErrorNoFill;
    d.error.message = "No fill.";
  } else if (d.outcome == LoadOutcome::Error) {
    d.error.code = fp.loadErrorCode;
    d.error.message = fp.loadErrorMessage;
  }
  return d;
}

AdValue Sdk::drawPaid(const PaidProfile& paid, double r) const {
  // The added one makes maxMicros reachable. With 1000 to 20000 the span is 19001, so r = 0.5
  // gives offset 9500 and a value of 10500 micros. The cap below holds the maximum whatever the
  // rounding.
  const auto span = static_cast<double>(paid.maxMicros - paid.minMicros + 1);
  const auto offset = static_cast<std::int64_t>(std::floor(r * span));
  return {paid.precision, paid.currency, std::min(paid.maxMicros, paid.minMicros + offset)};
}

ShowDecision Sdk::decideShow(Format format, const std::string& unitId) {
  const FormatProfile& fp = profile_.format(format);
  // All five rolls are taken before any choice, so a forced or failed show uses up as much of the
  // stream as any other.
  const double failRoll = random_.unit();
  const double watchRoll = random_.unit();
  const double clickRoll = random_.unit();
  const double missingRoll = random_.unit();
  const double valueRoll = random_.unit();
  ShowDecision d;
  if (auto forced = takeForced(forcedShows_, unitId)) {
    d.outcome = *forced;
  } else if (failRoll < fp.failToOpenRate) {
    d.outcome = ShowOutcome::FailedToOpen;
  } else {
    d.outcome = watchRoll < fp.watchToEndRate ? ShowOutcome::WatchedToEnd : ShowOutcome::ClosedEarly;
  }
  // An early close cannot come later than a full watch: with 2 and 5 seconds it is 2, with 2 and 1
  // it is 1.
  d.closeAfter = d.outcome == ShowOutcome::ClosedEarly ? std::min(fp.earlyCloseSeconds, fp.watchSeconds)
                                                       : fp.watchSeconds;
  // Click and value are filled in whatever the outcome, so a failed show also uses up one forced
  // paid value.
  d.clicked = clickRoll < fp.clickRate;
  if (auto forced = takeForced(forcedPaid_, unitId)) {
    d.paid = *forced;
  } else if (missingRoll >= fp.paid.missingRate) {
    d.paid = drawPaid(fp.paid, valueRoll);
  }
  d.error = {fp.showErrorCode, "com.google.android.gms.ads", fp.showErrorMessage};
  return d;
}

void Sdk::registerBanner(const std::shared_ptr<BannerView>& banner) {
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
  banners_.push_back(banner);
}

void Sdk::beginFullScreen(const std::shared_ptr<FullScreenAd>& ad, FullScreenOnScreen shown) {
  showing_ = ad;
  showingInfo_ = std::move(shown);
  // The ad's own screen covers the game, which stops until it closes.
  runtime_.setCovered(true);
}

void Sdk::endFullScreen(const FullScreenAd* ad) {
  // Only the ad on screen may uncover the game; a late call for another one changes nothing.
  if (showing_.get() != ad) return;
  showing_.reset();
  runtime_.setCovered(false);
}

void Sdk::userClosesFullScreenAd() {
  if (showing_) {
    showing_->userCloses();
  } else {
    trace("close pressed with no full-screen ad on screen");
  }
}

bool Sdk::answerConsentForm(bool accept) {
  if (!consentForm_ || !consentAnswer_) {
    engine::Log::warning("adsdk: no consent form waits for an answer; ignored");
    return false;
  }
  // Cleared before the call, so an answer is used once and the callback may install a new one.
  auto answer = std::move(consentAnswer_);
  consentAnswer_ = nullptr;
  answer(accept);
  return true;
}

OnScreen Sdk::onScreen() const {
  OnScreen screen;
  screen.consentForm = consentForm_;
  if (showing_) screen.fullScreen = showingInfo_;
  for (const auto& weak : banners_) {
    if (auto banner = weak.lock()) {
      if (auto drawn = banner->onScreen()) screen.banners.push_back(*drawn);
    }
  }
  return screen;
}

void Sdk::pollAppState() {
  const bool paused = runtime_.app().paused;
  if (paused == lastPaused_) return;
  lastPaused_ = paused;
  const AppState state = paused ? AppState::Background : AppState::Foreground;
  trace(std::string("app state ") + toString(state));
  deliver([this, state] { appStateChanged_.raise(state); });
}

void Sdk::coveredStep() { afterUpdate(); }

// The small tolerance in the loop's test keeps rounding in a due time from pushing an action to
// the next tick.
void Sdk::afterUpdate() {
  pollAppState();
  // Actions due now may schedule more for now; those run in this tick too.
  while (!scheduled_.empty() && scheduled_.begin()->first.due <= now() + 1e-9) {
    // Taken out of the map before it runs, since the action may schedule more entries and change
    // which comes first.
    auto action = std::move(scheduled_.begin()->second);
    scheduled_.erase(scheduled_.begin());
    action();
  }
}

}  // namespace adsdk
