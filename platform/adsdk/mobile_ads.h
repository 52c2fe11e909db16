#pragma once

#include <functional>
#include <optional>

#include "platform/adsdk/event.h"
#include "platform/adsdk/types.h"

namespace adsdk {

// Start-up calls of the ad SDK, forwarded to the current runtime's Sdk.
class MobileAds {
 public:
  // Initialises once per run; each call's completion runs once, with a
  // status on success and empty on failure. A failed start may be retried.
  static void initialize(std::function<void(std::optional<InitializationStatus>)> done);
  // Whether the app is paused while a full-screen ad covers it (iOS only;
  // kept for completeness).
  static void setAppPauseOnBackground(bool on);
  // Deliver every callback through the main-thread queue, between frames.
  static void setMainThreadEvents(bool on);
  // Applies to every later ad request.
  static void setRequestConfiguration(const RequestConfiguration& config);
};

// The app's Background / Foreground changes, taken from the runtime's app
// state (the front end's setPaused), delivered like every other callback.
class AppStateEventNotifier {
 public:
  static Event<AppState>::Token subscribe(std::function<void(AppState)> handler);
  static void unsubscribe(Event<AppState>::Token token);
};

}  // namespace adsdk
