#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "platform/analytics/analytics.h"

namespace game {

// Logs events with parameters for the ad manager once analytics has been
// initialised; events passed in before that are lost, not queued.
class FirebaseAnalyticsHandler : public engine::Behaviour {
 public:
  static engine::Ref<FirebaseAnalyticsHandler> Instance;

  void awake() override;

  void LogFirebaseEvent(const std::string& eventName);
  // An ad's paid event also carries what it earned, kept as a number.
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue,
                        const std::optional<analytics::Amount>& amount = std::nullopt);
  // Parameter i is parameterName[i] = parameterValue[i] for i below
  // totalParameters; lists shorter than that send nothing.
  void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                              const std::vector<std::string>& parameterName,
                              const std::vector<std::string>& parameterValue);
  void InitializeFirebase_Analytics();

  bool initialized() const { return isInitialized; }

 private:
  void PrintStatus(const std::string& message, bool errorLog = false) const;

  bool isInitialized = false;
};

}  // namespace game
