/*
 * Gates event logging behind a flag that InitializeFirebase_Analytics raises, so the logging
 * methods reach the analytics service only after collection is switched on. The first component to
 * wake becomes Instance and later ones destroy themselves. Single events pass straight through,
 * while the group form first pairs two parallel lists into parameters.
 */
#include "game/services/FirebaseAnalyticsHandler.h"

#include <chrono>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "game/ads/AdsDiagnostics.h"
#include "platform/analytics/analytics.h"

namespace game {

engine::Ref<FirebaseAnalyticsHandler> FirebaseAnalyticsHandler::Instance;

namespace {
engine::ProcessResetEntry reset([] { FirebaseAnalyticsHandler::Instance.reset(); });
}  // namespace

void FirebaseAnalyticsHandler::awake() {
  // The second test lets the registered component pass through here again without removing itself.
  if (Instance && Instance.get() != this) {
    // Only the component goes; whatever else shares its object stays.
    engine::destroy(*this);
    return;
  }
  Instance = this;
}

void FirebaseAnalyticsHandler::PrintStatus(const std::string& message, bool errorLog) const {
  AdsDiagnostics::Print(AdsDiagnostics::facadeDebugOn(), message, errorLog);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
  if (isInitialized) analytics::logEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                                                const std::string& parameterValue,
                                                const std::optional<analytics::Amount>& amount) {
  if (isInitialized) analytics::logEvent(eventName, parameterName, parameterValue, amount);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                                      const std::vector<std::string>& parameterName,
                                                      const std::vector<std::string>& parameterValue) {
  if (!isInitialized) return;
  // A negative total becomes 0 before the cast, because -1 as std::size_t would be a huge number;
  // the next test still rejects it.
  const auto count = static_cast<std::size_t>(totalParameters < 0 ? 0 : totalParameters);
  // A total of 3 with 3 names and 2 values is dropped with a warning, while a total of 2 with the
  // same lists sends the first two pairs and ignores the third name.
  if (totalParameters < 0 || parameterName.size() < count || parameterValue.size() < count) {
    engine::Log::warning("FirebaseAnalyticsHandler: event '" + eventName + "' asks for " +
                         std::to_string(totalParameters) + " parameters but has " +
                         std::to_string(parameterName.size()) + " names and " +
                         std::to_string(parameterValue.size()) + " values; not sent");
    return;
  }
  std::vector<analytics::Parameter> parameters;
  parameters.reserve(count);
  for (std::size_t i = 0; i < count; ++i) parameters.push_back({parameterName[i], parameterValue[i]});
  analytics::logEvent(eventName, parameters);
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
  PrintStatus("Enabling data collection.");
  analytics::setAnalyticsCollectionEnabled(true);
  PrintStatus("Set user properties.");
  analytics::setUserProperty(analytics::kUserPropertySignUpMethod, "Google");
  analytics::setSessionTimeoutDuration(std::chrono::minutes(30));
  // Raised last, so that no event passes the gate before collection, the user property and the
  // session timeout are set.
  isInitialized = true;
}

}  // namespace game
