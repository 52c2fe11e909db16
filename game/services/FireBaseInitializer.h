#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "platform/analytics/analytics.h"

namespace game {

// Checks at start-up that the analytics service can run on the device and
// then initialises the analytics handler. The first one stays; later ones
// are inert.
class FireBaseInitializer : public engine::Behaviour {
 public:
  static engine::Ref<FireBaseInitializer> Instance;

  // Until the check answers, the service counts as unavailable.
  analytics::DependencyStatus _dependencyStatus = analytics::DependencyStatus::UnavailableOther;
  bool _firebaseInitialized = false;

  void awake() override;

 private:
  void OnDependencies(analytics::DependencyStatus status);
};

}  // namespace game
