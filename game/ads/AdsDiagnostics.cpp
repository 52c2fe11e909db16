/*
 * Gates diagnostic log lines behind a switch the caller passes in; facadeDebugOn supplies one,
 * read live from the ad facade.
 */
#include "game/ads/AdsDiagnostics.h"

#include "engine/log.h"
#include "game/ads/AdsController.h"

namespace game {

bool AdsDiagnostics::facadeDebugOn() {
  const AdsController* facade = AdsController::Instance.get();
  return facade && facade->DebugMode;
}

void AdsDiagnostics::Print(bool on, const std::string& message, bool /*errorLog*/) {
  if (on) engine::Log::info(message);
}

}  // namespace game
