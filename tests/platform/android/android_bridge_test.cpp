/*
 * Drives Java-style calls by class, method and field name and checks what the Bridge singleton
 * records and how it moves the application's focus. sendShareIntent builds an intent, wraps it in
 * a chooser and starts it; the tests then read the result from startedIntents() and shareSheet().
 * Sending the intent does not change the focus at once: the blur comes on a later frame, and the
 * focus returns a frame after the sheet closes. Frames are a fixed quarter second, so those
 * moments can be checked as exact frame numbers. Wrong names, arguments or result types must
 * surface as a JavaException.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "platform/android/android_java.h"
#include "platform/android/bridge.h"
#include "platform/android/java_classes.h"
#include "support/log_capture.h"

using android::AndroidJavaClass;
using android::AndroidJavaObject;
using android::Bridge;
using android::JavaException;

namespace {

// The share intent exactly as the menu's share button sends it.
void sendShareIntent() {
  AndroidJavaClass intentClass("android.content.Intent");
  AndroidJavaObject intent("android.content.Intent");
  // The action and the extra keys are read from the class's static fields, so the names must
  // resolve through the bridge too: ACTION_SEND has to come out as "android.intent.action.SEND" in
  // the recorded intent.
  intent.call<AndroidJavaObject>("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
  intent.call<AndroidJavaObject>("setType", "text/plain");
  intent.call<AndroidJavaObject>("putExtra", intentClass.getStatic<std::string>("EXTRA_SUBJECT"),
                                 "Play TUMBLO on your phone");
  intent.call<AndroidJavaObject>("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"),
                                 "Get TUMBLO game from this link: https://example.com/tumblo");
  AndroidJavaClass player(android::kPlayerClass);
  AndroidJavaObject activity = player.getStatic<AndroidJavaObject>("currentActivity");
  // The activity is handed the chooser, not the intent itself. The record must still show the
  // inner intent's action, type and extras, with the chooser reduced to viaChooser and
  // chooserTitle.
  AndroidJavaObject chooser =
      intentClass.callStatic<AndroidJavaObject>("createChooser", intent, "Share your high score");
  activity.call("startActivity", chooser);
}

// Notes focus changes, and waits for the focus the way the share button does.
class FocusWatcher : public engine::Behaviour {
 public:
  bool isFocus = true;
  bool sharing = false;
  std::vector<std::string> seen;

  void onApplicationFocus(bool focused) override {
    isFocus = focused;
    // Order and frame go into one string, such as "blur@2", so a single vector comparison catches
    // a callback that is missing, repeated or a frame off.
    seen.push_back(std::string(focused ? "focus" : "blur") + "@" +
                   std::to_string(engine::Time::frameCount()));
  }
  engine::Sequence share() {
    sharing = true;
    sendShareIntent();
    // isFocus is still true when this wait begins, because the blur has not arrived yet. The wait
    // holds only if the blur is delivered before the condition is first tested; tested at once, it
    // would pass and clear sharing while the sheet was still up. The lambda captures this, so the
    // watcher must outlive the sequence.
    co_await engine::waitUntil([this] { return isFocus; });
    sharing = false;
  }
};

engine::RuntimeOptions quarterSecondFrames() {
  engine::RuntimeOptions o;
  o.frameStep = 0.25;
  return o;
}

class AndroidTest : public ::testing::Test {
 protected:
  // Declared before log, which is constructed from it and destroyed ahead of it.
  engine::Runtime rt{quarterSecondFrames()};
  tumblo::test::LogCapture log{rt};
};

TEST_F(AndroidTest, BuildsAndRecordsTheShareIntent) {
  // Moves the frame count to 1, the value expected in shared.frame below.
  rt.step();
  sendShareIntent();
  const auto& started = Bridge::instance().startedIntents();
  // An assert, since started[0] is read next. Bridge::instance() is shared by the whole process,
  // so a count of one also needs nothing left over from an earlier test.
  ASSERT_EQ(started.size(), 1u);
  const android::StartedIntent& shared = started[0];
  EXPECT_TRUE(shared.viaChooser);
  EXPECT_EQ(shared.chooserTitle, "Share your high score");
  EXPECT_EQ(shared.action, "android.intent.action.SEND");
  EXPECT_EQ(shared.type, "text/plain");
  // Compared as an ordered list: the extras must keep the order of the putExtra calls.
  EXPECT_EQ(shared.extras, (std::vector<std::pair<std::string, std::string>>{
                               {"android.intent.extra.SUBJECT", "Play TUMBLO on your phone"},
                               {"android.intent.extra.TEXT",
                                "Get TUMBLO game from this link: https://example.com/tumblo"}}));
  EXPECT_EQ(shared.frame, 1u);
  ASSERT_NE(Bridge::instance().shareSheet(), nullptr);
  EXPECT_EQ(Bridge::instance().shareSheet()->chooserTitle, "Share your high score");
}

TEST_F(AndroidTest, IntentReadsBackWhatWasPutAndSettersReturnTheIntent) {
  AndroidJavaObject intent("android.content.Intent", "android.intent.action.VIEW");
  AndroidJavaObject same = intent.call<AndroidJavaObject>("setType", "text/plain");
  EXPECT_EQ(same, intent);
  intent.call("putExtra", "k", "one");
  // The same key again: the second value replaces the first, so "two" is read back below.
  intent.call("putExtra", "k", "two");
  EXPECT_EQ(intent.call<std::string>("getAction"), "android.intent.action.VIEW");
  EXPECT_EQ(intent.call<std::string>("getType"), "text/plain");
  EXPECT_EQ(intent.call<std::string>("getStringExtra", "k"), "two");
  // A missing key gives a null object, not an exception. Null is accepted as an object result,
  // while a real string asked for as an object is refused, as the "wrong result type" case below
  // shows.
  EXPECT_TRUE(intent.call<AndroidJavaObject>("getStringExtra", "missing").isNull());
}

TEST_F(AndroidTest, MistakesThrowAClearJavaException) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> mentions;
  };
  const AndroidJavaClass intentClass("android.content.Intent");
  const AndroidJavaObject intent("android.content.Intent");
  // Each case is one bad call and the fragments its message must contain, so that the message
  // names the culprit: the misspelt name, the class, the argument's position or the expected
  // count.
  const std::vector<Case> cases = {
      {"unknown class",
       [] { AndroidJavaClass("android.content.Intnet"); },
       {"ClassNotFound", "android.content.Intnet"}},
      {"unknown object class", [] { AndroidJavaObject("com.example.Nope"); }, {"com.example.Nope"}},
      {"unknown method",
       [&] { intent.call("setActon", "x"); },
       {"setActon", "android.content.Intent"}},
      {"unknown static field",
       [&] { intentClass.getStatic<std::string>("ACTION_SNED"); },
       {"ACTION_SNED", "static field"}},
      {"unknown static method",
       [&] { intentClass.callStatic("createChoser", intent, "t"); },
       {"createChoser"}},
      {"wrong argument count",
       [&] { intent.call("putExtra", "only key"); },
       {"putExtra", "2 argument"}},
      {"wrong argument type",
       [&] { intentClass.callStatic("createChooser", "not an intent", "t"); },
       {"createChooser", "argument 1"}},
      {"wrong result type",
       [&] { intentClass.getStatic<AndroidJavaObject>("ACTION_SEND"); },
       {"ACTION_SEND", "not a Java object"}},
      {"call on null",
       [] { AndroidJavaObject().call("setType", "x"); },
       {"NullPointer", "setType"}},
      {"no constructor",
       [] { AndroidJavaObject(android::kPlayerClass); },
       {android::kPlayerClass, "constructor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Reached only when the call returns normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      for (const auto& m : c.mentions)
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(Bridge::instance().startedIntents().empty());
}

TEST(AndroidFocus, GoesAwayOnTheNextFrameAndComesBackWhenTheSheetCloses) {
  struct Case {
    double sheetSeconds;
    std::vector<std::string> expected;
  };
  // Shared in frame 1; focus leaves at frame 2's task phase; the sheet closes
  // once the chosen real time has passed and the focus is back a frame later.
  const std::vector<Case> cases = {{Bridge::kDefaultShareSheetSeconds, {"blur@2", "focus@7"}},
                                   {0.5, {"blur@2", "focus@5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheetSeconds);
    // A new runtime for each case restarts the frame count; with one runtime for both, the second
    // case could not expect "blur@2" again.
    engine::Runtime rt{quarterSecondFrames()};
    Bridge::instance().setShareSheetSeconds(c.sheetSeconds);
    auto& watcher = engine::GameObject::create("Share").addComponent<FocusWatcher>();
    rt.step();
    watcher.startSequence(watcher.share());
    EXPECT_TRUE(engine::App::isFocused());
    rt.step();
    EXPECT_FALSE(engine::App::isFocused());
    EXPECT_TRUE(watcher.sharing);  // still waiting: the blur came before the check
    EXPECT_TRUE(Bridge::instance().shareSheetOpen());
    // Runs on to frame 10, past the latest expected return at frame 7. With 0.5 s the sheet lasts
    // two frames after the blur at 2, closes at 4, and the focus is back at 5.
    rt.stepFrames(8);
    EXPECT_EQ(watcher.seen, c.expected);
    EXPECT_FALSE(watcher.sharing);
    EXPECT_FALSE(Bridge::instance().shareSheetOpen());
  }
}

TEST_F(AndroidTest, AnOpenEndedSheetWaitsForTheFrontEndToCloseIt) {
  Bridge& bridge = Bridge::instance();
  // A negative time means no automatic close: 30 s, or 120 frames, pass below with the sheet still
  // open.
  bridge.setShareSheetSeconds(-1.0);
  sendShareIntent();
  rt.stepSeconds(30.0);
  EXPECT_FALSE(engine::App::isFocused());
  EXPECT_TRUE(bridge.shareSheetOpen());
  bridge.closeShareSheet();
  // Closing the sheet is not enough for the focus to be checked; it is expected back after the
  // next frame.
  rt.step();
  EXPECT_TRUE(engine::App::isFocused());
  EXPECT_EQ(bridge.shareSheet(), nullptr);
}

}  // namespace
