#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// Logs events with parameters for the ad manager once analytics has been
// initialised; events passed in before that are lost, not queued.
class FirebaseAnalyticsHandler : public engine::Behaviour {
 public:
  static engine::Ref<FirebaseAnalyticsHandler> Instance;

  void awake() override;

  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue);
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
