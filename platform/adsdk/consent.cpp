/*
 * Plays out the consent flow on the SDK's scheduler: an update waits a drawn latency and settles
 * the stored status from the profile, and the form comes up only while that status is Required.
 * Results leave by a scheduled step followed by the SDK's delivery. The controller chains update
 * and form, and one flag keeps a second gather from starting meanwhile. A request made with no
 * current SDK returns without running its completion.
 */
#include "platform/adsdk/consent.h"

#include "engine/ref.h"
#include "platform/adsdk/sdk.h"

namespace adsdk {

namespace {
constexpr int kFormErrorInternal = 1;

void completeLater(Sdk& sdk, double delay, ConsentDone done, std::optional<FormError> error) {
  sdk.schedule(delay, [&sdk, done = std::move(done), error = std::move(error)] {
    sdk.deliver([done, error] {
      if (done) done(error);
    });
  });
}
}  // namespace

ConsentStatus ConsentInformation::consentStatus() {
  Sdk* sdk = Sdk::current();
  return sdk ? sdk->consent().status() : ConsentStatus::Unknown;
}

bool ConsentInformation::canRequestAds() { return adsdk::canRequestAds(consentStatus()); }

void ConsentInformation::reset() {
  if (Sdk* sdk = Sdk::current()) {
    sdk->consent().reset();
    sdk->trace("consent reset");
  }
}

void ConsentInformation::update(ConsentDone done) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  sdk->trace("consent information update requested");
  const double latency = sdk->draw(sdk->profile().consent.latency);
  sdk->schedule(latency, [sdk, done = std::move(done)] {
    // The profile is read when the latency has run out, not when the update was asked for.
    const ConsentProfile& profile = sdk->profile().consent;
    std::optional<FormError> error;
    if (!profile.updateError.empty()) {
      error = FormError{kFormErrorInternal, profile.updateError};
      sdk->trace("consent information update failed: " + profile.updateError);
    } else {
      ConsentStore& store = sdk->consent();
      // Read before the store is written. Where consent is required, a stored Obtained stays and
      // any other status becomes Required; where it is not, even Obtained turns into NotRequired.
      const bool agreed = store.status() == ConsentStatus::Obtained;
      store.setStatus(!profile.required ? ConsentStatus::NotRequired
                                        : agreed ? ConsentStatus::Obtained : ConsentStatus::Required);
      sdk->trace(std::string("consent status ") + toString(store.status()));
    }
    completeLater(*sdk, 0.0, done, error);
  });
}

void ConsentForm::loadAndShowConsentFormIfRequired(ConsentDone done) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  const ConsentProfile& profile = sdk->profile().consent;
  // Unknown counts as nothing to ask, so calling this before an update completes without error and
  // without a form.
  if (sdk->consent().status() != ConsentStatus::Required) return completeLater(*sdk, 0.0, std::move(done), {});
  if (!profile.formError.empty()) {
    sdk->trace("consent form failed to load: " + profile.formError);
    return completeLater(*sdk, 0.0, std::move(done), FormError{kFormErrorInternal, profile.formError});
  }
  sdk->setConsentFormShowing(true);
  sdk->trace("consent form shown");
  // One closure serves both the player's own answer and the timed one. Declining leaves the status
  // at Required, so the next call shows the form again.
  auto answer = [sdk, done = std::move(done)](bool accepts) {
    sdk->setConsentFormShowing(false);
    if (accepts) sdk->consent().setStatus(ConsentStatus::Obtained);
    sdk->trace(accepts ? "consent form accepted" : "consent form declined");
    completeLater(*sdk, 0.0, done, std::nullopt);
  };
  if (sdk->playerAnswersConsent()) return sdk->awaitConsentAnswer(std::move(answer));
  sdk->schedule(profile.formSeconds, [sdk, answer = std::move(answer)] { answer(sdk->profile().consent.userAccepts); });
}

void ConsentController::gatherConsent(GatherDone done) {
  Sdk* sdk = Sdk::current();
  if (!sdk) return;
  if (gathering_) {
    sdk->trace("consent gathering refused: already in progress");
    sdk->schedule(0.0, [sdk, done] {
      sdk->deliver([done] {
        if (done) done(std::string("Consent gathering is already in progress."));
      });
    });
    return;
  }
  gathering_ = true;
  // The flag is cleared before done runs, so done may start a new gather. If the controller is
  // gone by then, only the flag is skipped and done still gets its result.
  auto finish = [self = engine::Ref<ConsentController>(this), done](const std::optional<FormError>& error) {
    if (self) self->gathering_ = false;
    std::optional<std::string> text;
    if (error.has_value()) text = error->message;
    if (done) done(text);
  };
  ConsentInformation::update([finish](const std::optional<FormError>& error) {
    if (error.has_value()) {
      finish(error);
    } else {
      ConsentForm::loadAndShowConsentFormIfRequired(finish);
    }
  });
}

}  // namespace adsdk
