/*
 * Runs the consent flow end to end against real files in temporary folders. A helper plays one
 * launch: it builds a new runtime, gathers consent through a controller, steps frames until the
 * flow should have ended, and reports the callback, the form and the status. Since each launch has
 * its own runtime, the data folder is what carries a status from one launch to the next. The tests
 * chain launches over one folder, read the stored record byte for byte, damage it, and overlap two
 * gathers on one controller.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "adsdk_test_support.h"
#include "engine/game_object.h"
#include "platform/adsdk/consent.h"
#include "support/log_capture.h"

namespace {

using namespace adsdk;
using namespace adsdk_test;

// What a launch showed from outside. `calls` is a count and not a flag, so a callback that fired
// twice would fail the check for 1.
struct GatherResult {
  int calls = 0;
  std::optional<std::string> error;
  bool formSeen = false;
};

// One launch of the app: a fresh runtime on `folder` that gathers consent.
GatherResult launchAndGather(const fs::path& folder, const ConsentProfile& consent,
                             ConsentStatus* statusAtStart = nullptr, ConsentStatus* statusAtEnd = nullptr) {
  // The runtime is local, so it is gone when the function returns and a second call on the same
  // folder starts with nothing but the stored record.
  engine::Runtime rt;
  Profile profile = quickProfile();
  profile.consent = consent;
  // Both ends of the latency are equal, which fixes it at 0.25 s. With 1 s for the form, the flow
  // ends well within the stepped frames.
  profile.consent.latency = {0.25, 0.25};
  profile.consent.formSeconds = 1.0;
  Sdk& sdk = sdkFor(rt, profile);
  sdk.setDataFolder(folder);
  // Must be read after the folder is set and before gathering starts, so that it shows the stored
  // status and not the outcome of this launch.
  if (statusAtStart) *statusAtStart = ConsentInformation::consentStatus();
  auto& controller = engine::GameObject::create("Consent").addComponent<ConsentController>();
  GatherResult result;
  controller.gatherConsent([&](std::optional<std::string> error) {
    ++result.calls;
    result.error = error;
  });
  for (int frame = 0; frame < 240; ++frame) {
    rt.step();
    // Sampled after each frame and latched, because the form has closed again by the time the loop
    // ends.
    result.formSeen = result.formSeen || sdk.onScreen().consentForm;
  }
  EXPECT_FALSE(controller.isGathering());
  if (statusAtEnd) *statusAtEnd = controller.consentStatus();
  return result;
}

TEST(AdSdkConsentTest, GatherConsentSettlesTheStatusAndKeepsItForTheNextLaunch) {
  struct Case {
    const char* name;
    ConsentProfile consent;
    ConsentStatus stored;  // from an earlier run
    ConsentStatus expected;
    bool form;
    std::optional<std::string> error;
  };
  ConsentProfile notRequired, accepts, declines, updateFails, formFails;
  accepts.required = true;
  declines.required = true;
  declines.userAccepts = false;
  updateFails.required = true;
  updateFails.updateError = "Consent information update failed: no network.";
  formFails.required = true;
  formFails.formError = "Consent form could not be loaded.";
  // The two failures end differently. A failed update leaves the status Unknown, while a failed
  // form leaves Required, which the update had already settled. The earlier-run case uses the
  // declining profile on purpose: had the form been shown, the status would not have stayed
  // Obtained.
  const Case cases[] = {
      {"not required", notRequired, ConsentStatus::Unknown, ConsentStatus::NotRequired, false, {}},
      {"required, accepted", accepts, ConsentStatus::Unknown, ConsentStatus::Obtained, true, {}},
      {"required, declined", declines, ConsentStatus::Unknown, ConsentStatus::Required, true, {}},
      {"obtained in an earlier run", declines, ConsentStatus::Obtained, ConsentStatus::Obtained, false, {}},
      {"update fails", updateFails, ConsentStatus::Unknown, ConsentStatus::Unknown, false,
       updateFails.updateError},
      {"form fails", formFails, ConsentStatus::Unknown, ConsentStatus::Required, false, formFails.formError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Unknown stands for a first launch, so nothing is written for it. Otherwise a short-lived
    // runtime writes the record and is gone before the launch under test begins.
    if (c.stored != ConsentStatus::Unknown) {
      engine::Runtime earlier;
      Sdk::of(earlier).setDataFolder(folder.path());
      Sdk::of(earlier).consent().setStatus(c.stored);
    }
    ConsentStatus atStart{}, atEnd{};
    const GatherResult r = launchAndGather(folder.path(), c.consent, &atStart, &atEnd);
    EXPECT_EQ(atStart, c.stored);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.formSeen, c.form);
    EXPECT_EQ(atEnd, c.expected);
    // Next launch reads what this one left.
    engine::Runtime next;
    Sdk::of(next).setDataFolder(folder.path());
    EXPECT_EQ(ConsentInformation::consentStatus(), c.expected);
    EXPECT_EQ(ConsentInformation::canRequestAds(), canRequestAds(c.expected));
  }
}

// The profile still requires consent on the second launch, so it is the stored Obtained that keeps
// the form away.
TEST(AdSdkConsentTest, AcceptedConsentIsNotAskedAgainOnTheNextLaunch) {
  TempFolder folder;
  ConsentProfile accepts;
  accepts.required = true;
  EXPECT_TRUE(launchAndGather(folder.path(), accepts).formSeen);
  ConsentStatus atStart{}, atEnd{};
  const GatherResult again = launchAndGather(folder.path(), accepts, &atStart, &atEnd);
  EXPECT_EQ(atStart, ConsentStatus::Obtained);
  EXPECT_FALSE(again.formSeen);
  EXPECT_EQ(atEnd, ConsentStatus::Obtained);
}

// The record is compared byte for byte, newline included, and no `.tmp` file may be left beside
// it.
TEST(AdSdkConsentTest, RecordIsReplacedWholeAndADamagedOneIsReportedOnce) {
  TempFolder folder;
  {
    engine::Runtime rt;
    Sdk::of(rt).setDataFolder(folder.path());
    Sdk::of(rt).consent().setStatus(ConsentStatus::Obtained);
  }
  const fs::path file = folder.path() / ConsentStore::kFileName;
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"status\":\"Obtained\"}\n");
  EXPECT_FALSE(fs::exists(folder.path() / (std::string(ConsentStore::kFileName) + ".tmp")));

  // The text stops in the middle of the status value, as after an interrupted write. The temporary
  // stream closes at the end of the statement, so the damaged text is on disk before the folder is
  // read.
  std::ofstream(file, std::ios::trunc) << "{\"status\": \"Obtai";
  engine::Runtime rt;
  // The capture has to exist before the folder is set, or an error logged while reading the record
  // would be missed.
  tumblo::test::LogCapture log{rt};
  Sdk::of(rt).setDataFolder(folder.path());
  EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("damaged"));
}

// Results go into vectors, so one comparison checks both the outcome and that the callback ran
// once. The refused gather gets its own error, and the first still ends without one and reaches
// Obtained.
TEST(AdSdkConsentTest, ASecondGatherWhileOneRunsFailsWithoutDisturbingTheFirst) {
  engine::Runtime rt;
  Profile profile = quickProfile();
  profile.consent.required = true;
  sdkFor(rt, profile);
  auto& controller = engine::GameObject::create("Consent").addComponent<ConsentController>();
  std::vector<std::optional<std::string>> first, second;
  controller.gatherConsent([&](std::optional<std::string> e) { first.push_back(e); });
  controller.gatherConsent([&](std::optional<std::string> e) { second.push_back(e); });
  rt.stepSeconds(3.0);
  EXPECT_EQ(first, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_EQ(second, std::vector<std::optional<std::string>>{"Consent gathering is already in progress."});
  EXPECT_EQ(controller.consentStatus(), ConsentStatus::Obtained);
}

}  // namespace
