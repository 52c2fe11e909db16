/*
 * Defines the handler's static reference and events and clears them on a process reset.
 */
#include "game/services/FirebaseRemoteConfigHandler.h"

#include "engine/process_reset.h"
#include "game/ads/AdsDiagnostics.h"

namespace game {

engine::Ref<FirebaseRemoteConfigHandler> FirebaseRemoteConfigHandler::instance_;
engine::Event<> FirebaseRemoteConfigHandler::RemoteConfigUpdated;
engine::Event<> FirebaseRemoteConfigHandler::RemoteConfigureFailed;

// A named struct because the header can make it a friend, which gives it access to the private
// instance_; the lambda below has no such access.
struct FirebaseRemoteConfigReset {
  static void run() {
    FirebaseRemoteConfigHandler::instance_.reset();
    // The events are static and outlive their subscribers, so old listeners are dropped here.
    FirebaseRemoteConfigHandler::RemoteConfigUpdated.removeAllListeners();
    FirebaseRemoteConfigHandler::RemoteConfigureFailed.removeAllListeners();
  }
};

namespace {
engine::ProcessResetEntry reset([] { FirebaseRemoteConfigReset::run(); });
}  // namespace

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& message, bool errorLog) const {
  AdsDiagnostics::Print(AdsDiagnostics::facadeDebugOn(), message, errorLog);
}

}  // namespace game
