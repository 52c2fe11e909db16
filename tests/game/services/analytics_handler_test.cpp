/*
 * The tests put the Firebase analytics handler and its initializer on one object, step a few
 * frames so the dependency check can finish, and read what reached the analytics service. The
 * service is reached through a process-wide accessor, while each test builds its own runtime and
 * expects to begin with no events. They cover events sent too early, a failed check, grouped
 * parameters and duplicate components. A last test pins down that the remote config holder does
 * nothing.
 */
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "game/services/FireBaseInitializer.h"
#include "game/services/FirebaseAnalyticsHandler.h"
#include "game/services/FirebaseRemoteConfigHandler.h"
#include "platform/analytics/service.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;
using game::FirebaseAnalyticsHandler;
using tumblo::test::LogCapture;

namespace {

analytics::Service& service() { return analytics::Service::instance(); }

// Both components go on the same object, handler first. Initialisation is not finished on return;
// the tests step five frames before they rely on it.
FirebaseAnalyticsHandler& addPair() {
  GameObject& object = GameObject::create("Firebase");
  auto& handler = object.addComponent<FirebaseAnalyticsHandler>();
  object.addComponent<game::FireBaseInitializer>();
  return handler;
}

// The "early" event is sent before any frame has run and is dropped, not queued: after
// initialisation the service holds just "late" and "plain".
TEST(GameAnalyticsTest, EventsBeforeInitialisationAreLostAndAfterItLogged) {
  Runtime rt;
  FirebaseAnalyticsHandler& handler = addPair();
  handler.LogFirebaseEvent("early", "p", "v");
  rt.stepFrames(5);
  ASSERT_TRUE(handler.initialized());
  EXPECT_TRUE(game::FireBaseInitializer::Instance->_firebaseInitialized);
  handler.LogFirebaseEvent("late", "p", "v");
  handler.LogFirebaseEvent("plain");
  ASSERT_EQ(service().eventNames(), (std::vector<std::string>{"late", "plain"}));
  EXPECT_EQ(service().events()[0].parameters, (std::vector<analytics::Parameter>{{"p", "v"}}));
  // Initialisation also sets the sign-up property and the session timeout, so they can be checked
  // once the handler reports that it is ready.
  EXPECT_EQ(service().userProperties().at(analytics::kUserPropertySignUpMethod), "Google");
  EXPECT_EQ(service().sessionTimeout(), std::chrono::minutes(30));
}

TEST(GameAnalyticsTest, UnavailableDependenciesAreReportedAtErrorLevel) {
  Runtime rt;
  LogCapture log(rt);
  // Set before the pair exists, so the check that the pair starts already meets this result.
  service().setDependencyResult(analytics::DependencyStatus::UnavailableUpdateRequired);
  FirebaseAnalyticsHandler& handler = addPair();
  rt.stepFrames(5);
  EXPECT_FALSE(handler.initialized());
  ASSERT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains(std::string("Could not resolve all Firebase dependencies: ") +
                           analytics::toString(analytics::DependencyStatus::UnavailableUpdateRequired)));
  // After a failed check the handler stays uninitialised, and events are dropped just as they are
  // before initialisation.
  handler.LogFirebaseEvent("lost");
  EXPECT_TRUE(service().events().empty());
}

// The total decides how many name and value pairs are sent. With a total of 2, three names and two
// values give two parameters and the third name is ignored. A total of 3 with two values, or a
// negative total, sends nothing and logs one warning. A total of 0 still sends the event, without
// parameters.
TEST(GameAnalyticsTest, GroupsSendTheirCountOrNothing) {
  struct Case {
    int total;
    std::size_t names, values;
    bool sent;
  };
  for (const Case& c : {Case{0, 0, 0, true}, Case{2, 3, 2, true}, Case{3, 3, 2, false}, Case{-1, 0, 0, false}}) {
    // A new runtime for each case; the third case expects no events although the first two each
    // sent one.
    Runtime rt;
    LogCapture log(rt);
    FirebaseAnalyticsHandler& handler = addPair();
    rt.stepFrames(5);
    std::vector<std::string> names, values;
    for (std::size_t i = 0; i < c.names; ++i) names.push_back("n" + std::to_string(i));
    for (std::size_t i = 0; i < c.values; ++i) values.push_back("v" + std::to_string(i));
    handler.LogFirebaseEvent_Group("group", c.total, names, values);
    ASSERT_EQ(service().events().size(), c.sent ? 1u : 0u) << c.total;
    if (c.sent) {
      EXPECT_EQ(service().events()[0].parameters.size(), static_cast<std::size_t>(c.total));
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warning), c.sent ? 0 : 1);
  }
}

// The second pair arrives after the first is initialised. Its handler removes just itself and
// leaves its object, the shared instance stays with the first, and no further dependency check is
// left waiting.
TEST(GameAnalyticsTest, LaterInstancesStandAside) {
  Runtime rt;
  FirebaseAnalyticsHandler& first = addPair();
  rt.stepFrames(5);
  GameObject& again = GameObject::create("Firebase2");
  again.addComponent<FirebaseAnalyticsHandler>();
  again.addComponent<game::FireBaseInitializer>();
  rt.stepFrames(5);
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance.get(), &first);
  EXPECT_EQ(again.getComponent<FirebaseAnalyticsHandler>(), nullptr) << "the component removed itself";
  EXPECT_NE(GameObject::find("Firebase2"), nullptr) << "its object stays";
  EXPECT_EQ(service().pendingChecks(), 0u);
  // The first handler must still deliver events after the duplicate has gone.
  first.LogFirebaseEvent("still");
  EXPECT_EQ(service().eventNames(), std::vector<std::string>{"still"});
}

TEST(GameAnalyticsTest, RemoteConfigHolderIsInert) {
  Runtime rt;
  auto& holder = GameObject::create("Remote").addComponent<game::FirebaseRemoteConfigHandler>();
  // One entry is filled in so that an active holder would have something to copy into its
  // dictionary.
  holder.RemoteData.push_back({"k", "", "d", game::FirebaseRemoteConfigHandler::remoteData::Type::Bool});
  rt.stepFrames(2);
  EXPECT_FALSE(game::FirebaseRemoteConfigHandler::Instance());
  EXPECT_TRUE(holder.dict.empty());
  EXPECT_FALSE(holder.initialized);
}

}  // namespace
