#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "platform/adsdk/types.h"

namespace adsdk {

struct FormError {
  int errorCode = 0;
  std::string message;
};

using ConsentDone = std::function<void(std::optional<FormError>)>;

// The consent information of the current runtime's SDK. The status is read
// from the data folder at start (Unknown on a first run) and kept there.
class ConsentInformation {
 public:
  static ConsentStatus consentStatus();
  static bool canRequestAds();
  // Asks the consent service where the user stands: NotRequired outside a
  // consent region; inside one, Obtained when the user has already agreed,
  // else Required. The completion runs once, with an error on failure (the
  // status then stays as it was).
  static void update(ConsentDone done);
  // Forgets the stored answer.
  static void reset();
};

class ConsentForm {
 public:
  // When consent is Required, shows the form; the simulated user accepts
  // (Obtained) or declines (stays Required) after looking at it a while.
  // Otherwise completes at once. The completion runs once.
  static void loadAndShowConsentFormIfRequired(ConsentDone done);
};

// The consent-gathering component placed in a scene: one gather call updates
// the consent information and shows the form where required.
class ConsentController : public engine::Behaviour {
 public:
  using GatherDone = std::function<void(std::optional<std::string> error)>;

  // The completion runs once: no text on success, else the error text.
  // A call while another gather is running fails with an error text.
  void gatherConsent(GatherDone done);
  bool isGathering() const { return gathering_; }
  ConsentStatus consentStatus() const { return ConsentInformation::consentStatus(); }
  bool canRequestAds() const { return ConsentInformation::canRequestAds(); }

 private:
  bool gathering_ = false;
};

}  // namespace adsdk
