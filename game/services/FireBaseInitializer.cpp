/*
 * Runs the analytics dependency check and, once it answers Available, has the analytics handler
 * initialise. The first instance to wake starts the check; the answer returns through a callback
 * that records it and looks the handler up at that moment.
 */
#include "game/services/FireBaseInitializer.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "game/services/FirebaseAnalyticsHandler.h"

namespace game {

engine::Ref<FireBaseInitializer> FireBaseInitializer::Instance;

namespace {
engine::ProcessResetEntry reset([] { FireBaseInitializer::Instance.reset(); });
}  // namespace

void FireBaseInitializer::awake() {
  if (Instance) return;
  Instance = this;
  if (!gameObject().transform().parent()) engine::dontDestroyOnLoad(gameObject());
  // The callback holds a Ref and tests it, since the component may be gone when the answer comes.
  analytics::checkAndFixDependenciesAsync([self = engine::Ref<FireBaseInitializer>(this)](
                                              analytics::DependencyStatus status) {
    if (self) self->OnDependencies(status);
  });
}

void FireBaseInitializer::OnDependencies(analytics::DependencyStatus status) {
  _dependencyStatus = status;
  if (status != analytics::DependencyStatus::Available) {
    engine::Log::error(std::string("Could not resolve all Firebase dependencies: ") + analytics::toString(status));
    return;
  }
  _firebaseInitialized = true;
  // The handler must already have woken by now to be initialised from here.
  if (FirebaseAnalyticsHandler* handler = FirebaseAnalyticsHandler::Instance.get()) {
    handler->InitializeFirebase_Analytics();
  }
}

}  // namespace game
