/*
 * Passes start-up settings and app-state subscriptions on to the current runtime's Sdk, and does
 * nothing when there is none. subscribe then returns 0, which is never the token of a stored
 * handler because Event counts from 1.
 */
#include "platform/adsdk/mobile_ads.h"

#include "platform/adsdk/sdk.h"

namespace adsdk {

void MobileAds::initialize(std::function<void(std::optional<InitializationStatus>)> done) {
  if (Sdk* sdk = Sdk::current()) sdk->initialize(std::move(done));
}

void MobileAds::setAppPauseOnBackground(bool on) {
  if (Sdk* sdk = Sdk::current()) sdk->setAppPauseOnBackground(on);
}

void MobileAds::setMainThreadEvents(bool on) {
  if (Sdk* sdk = Sdk::current()) sdk->setMainThreadEvents(on);
}

void MobileAds::setRequestConfiguration(const RequestConfiguration& config) {
  if (Sdk* sdk = Sdk::current()) sdk->setRequestConfiguration(config);
}

Event<AppState>::Token AppStateEventNotifier::subscribe(std::function<void(AppState)> handler) {
  Sdk* sdk = Sdk::current();
  return sdk ? sdk->appStateChanged().add(std::move(handler)) : 0;
}

void AppStateEventNotifier::unsubscribe(Event<AppState>::Token token) {
  // Checked first, so a subscriber that outlives the runtime can still unsubscribe.
  if (engine::Runtime::hasCurrent()) {
    if (Sdk* sdk = engine::Runtime::current().system<Sdk>()) sdk->appStateChanged().remove(token);
  }
}

}  // namespace adsdk
