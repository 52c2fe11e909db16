#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "platform/adsdk/consent_store.h"
#include "platform/adsdk/event.h"
#include "platform/adsdk/profile.h"
#include "platform/adsdk/sim_random.h"
#include "platform/adsdk/types.h"

namespace adsdk {

class BannerView;
class FullScreenAd;

enum class LoadOutcome { Fill, NoFill, Error };
enum class ShowOutcome { WatchedToEnd, ClosedEarly, FailedToOpen };

// The device screen the ads are laid out on, set by the front end.
struct ScreenInfo {
  int widthPx = 1080;
  int heightPx = 2340;
  float density = 2.75f;  // pixels per density-independent unit
  bool landscape() const { return widthPx > heightPx; }
  int widthDp() const { return static_cast<int>(widthPx / density); }
};

struct BannerOnScreen {
  std::string unitId;
  AdPosition position = AdPosition::Bottom;
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top left
  std::string collapsible;                    // "top", "bottom" or empty
  bool expanded = false;                      // a collapsible banner not yet folded up
};

struct FullScreenOnScreen {
  Format format = Format::Interstitial;
  std::string unitId;
  double shownAt = 0.0;   // real seconds
  double closesAt = 0.0;  // when the simulated user closes it
  bool rewardPending = false;
};

// What a player would see of the ads right now; front ends draw it.
struct OnScreen {
  std::vector<BannerOnScreen> banners;
  std::optional<FullScreenOnScreen> fullScreen;
  bool consentForm = false;
};

struct LoadDecision {
  LoadOutcome outcome = LoadOutcome::Fill;
  double latency = 0.0;
  LoadAdError error;  // when not filled
};

struct ShowDecision {
  ShowOutcome outcome = ShowOutcome::WatchedToEnd;
  double closeAfter = 0.0;
  bool clicked = false;
  std::optional<AdValue> paid;
  AdError error;  // when it fails to open
};

// The simulated ad service of one runtime: the network, the user who watches
// the ads, the consent record and the screen the ads cover. It steps with the
// runtime on real (unscaled) time, so a paused game still gets its ads, and a
// headless run on the simulated clock is repeatable for a given seed. A
// full-screen ad covers the game as on a phone: the game's frames stop while
// it is up (Runtime::setCovered) and the network runs on.
//
// Callbacks: with main-thread events on, every callback is posted to the
// runtime's main-thread queue and runs between frames (in the next frame's
// task drain at the earliest). With it off, callbacks run straight from the
// simulation tick in the middle of the frame (after update()), the order a
// background-thread delivery would give, without an actual second thread.
class Sdk : public engine::RuntimeSystem {
 public:
  explicit Sdk(engine::Runtime& runtime);
  ~Sdk() override;

  // The runtime's SDK, added on first use.
  static Sdk& of(engine::Runtime& runtime);
  // The current runtime's SDK; null, with one log line, when there is none.
  static Sdk* current();

  // --- simulation control
  void setProfile(Profile profile);  // also restarts the random stream from its seed
  const Profile& profile() const { return profile_; }
  // One-shot outcomes for the next load / show / paid event of a unit; they
  // win over the profile and over the test identifiers.
  void forceNextLoad(const std::string& unitId, LoadOutcome outcome);
  void forceNextShow(const std::string& unitId, ShowOutcome outcome);
  void forceNextPaid(const std::string& unitId, std::optional<AdValue> value);
  void setScreen(ScreenInfo screen) { screen_ = screen; }
  const ScreenInfo& screen() const { return screen_; }
  double now() const;  // real seconds since the runtime started

  // --- start-up
  void setAppPauseOnBackground(bool on);
  bool appPauseOnBackground() const { return appPauseOnBackground_; }
  void setMainThreadEvents(bool on);
  bool mainThreadEvents() const { return mainThreadEvents_; }
  void setRequestConfiguration(RequestConfiguration config);
  const RequestConfiguration& requestConfiguration() const { return requestConfig_; }
  // Each call's completion runs once: with a status on success, empty on failure.
  void initialize(std::function<void(std::optional<InitializationStatus>)> done);
  bool initialized() const { return initState_ == InitState::Done; }

  // Raised when the runtime's app goes to the background and comes back.
  Event<AppState>& appStateChanged() { return appStateChanged_; }

  // --- consent record, kept in the data folder between runs
  void setDataFolder(const std::filesystem::path& folder) { consent_.setFolder(folder); }
  ConsentStore& consent() { return consent_; }
  void setConsentFormShowing(bool showing) { consentForm_ = showing; }
  // A front end that shows the consent form to a real player takes over the
  // answer; otherwise the profile's simulated user answers after formSeconds.
  void setPlayerAnswersConsent(bool on) { playerAnswersConsent_ = on; }
  bool playerAnswersConsent() const { return playerAnswersConsent_; }
  // The player's answer to the form on screen; false (one log line) when no
  // form waits for one.
  bool answerConsentForm(bool accept);
  // Used by the consent form: what to do with the player's answer.
  void awaitConsentAnswer(std::function<void(bool)> answer) { consentAnswer_ = std::move(answer); }

  // --- inspection for tests, the runner's trace and the desktop
  OnScreen onScreen() const;
  const std::deque<std::string>& eventLog() const { return eventLog_; }
  void setTraceSink(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }
  // The player presses the full-screen ad's close button.
  void userClosesFullScreenAd();

  // --- used by the ad classes
  void schedule(double delaySeconds, std::function<void()> action);
  void deliver(std::function<void()> callback);
  void trace(const std::string& line);
  LoadDecision decideLoad(Format format, const std::string& unitId);
  ShowDecision decideShow(Format format, const std::string& unitId);
  double draw(const Range& range) { return random_.uniform(range.min, range.max); }
  std::string nextResponseId();
  bool appInBackground() const;
  void registerBanner(const std::shared_ptr<BannerView>& banner);
  void beginFullScreen(const std::shared_ptr<FullScreenAd>& ad, FullScreenOnScreen shown);
  void endFullScreen(const FullScreenAd* ad);
  const std::shared_ptr<FullScreenAd>& fullScreenAd() const { return showing_; }

  void afterUpdate() override;
  // The network and its user go on while a full-screen ad covers the game.
  void coveredStep() override;

 private:
  enum class InitState { NotStarted, InProgress, Done };
  struct Scheduled {
    double due;
    std::uint64_t order;
  };
  struct ScheduledLess {
    bool operator()(const Scheduled& a, const Scheduled& b) const {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    }
  };
  template <class T>
  static std::optional<T> takeForced(std::map<std::string, std::deque<T>>& table,
                                     const std::string& unitId);
  AdValue drawPaid(const PaidProfile& paid, double r) const;
  void pollAppState();

  engine::Runtime& runtime_;
  Profile profile_;
  SimRandom random_;
  ScreenInfo screen_;
  ConsentStore consent_;
  bool appPauseOnBackground_ = false;
  bool mainThreadEvents_ = false;
  RequestConfiguration requestConfig_;
  InitState initState_ = InitState::NotStarted;
  std::vector<std::function<void(std::optional<InitializationStatus>)>> initWaiters_;
  Event<AppState> appStateChanged_;
  bool lastPaused_ = false;
  bool consentForm_ = false;
  bool playerAnswersConsent_ = false;
  std::function<void(bool)> consentAnswer_;
  std::map<Scheduled, std::function<void()>, ScheduledLess> scheduled_;
  std::uint64_t scheduleOrder_ = 0;
  std::uint64_t responseCount_ = 0;
  std::map<std::string, std::deque<LoadOutcome>> forcedLoads_;
  std::map<std::string, std::deque<ShowOutcome>> forcedShows_;
  std::map<std::string, std::deque<std::optional<AdValue>>> forcedPaid_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::shared_ptr<FullScreenAd> showing_;  // kept alive while it covers the screen
  FullScreenOnScreen showingInfo_;
  std::deque<std::string> eventLog_;
  std::function<void(const std::string&)> traceSink_;
};

}  // namespace adsdk
