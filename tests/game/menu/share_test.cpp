/*
 * Checks the share button against a recorded Android bridge: one press sends one chooser intent,
 * and further presses are ignored until that share ends. A share ends when the focus returns, when
 * the Java call fails, when the button is hidden, or on the next frame in the editor. The fixture
 * keeps the share sheet open until the test closes it, so the waiting state can be observed.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "game/menu/ShareButton.h"
#include "platform/android/bridge.h"
#include "support/log_capture.h"

using game::ShareButton;

namespace {

constexpr const char* kStore = "https://play.example.com/store/apps/details?id=tumblo";

struct ShareFixture {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  ShareButton* share = nullptr;

  explicit ShareFixture(engine::Platform platform = engine::Platform::Android) {
    // Set before the component exists, so its start and its shares already see the chosen
    // platform.
    rt.app().platform = platform;
    android::Bridge::instance().setShareSheetSeconds(-1.0);  // closed by the test
    share = &engine::GameObject::create("Share").addComponent<ShareButton>();
    share->storeAddress = kStore;
    // Lets the component start before a test presses the button.
    rt.step();
  }
  const std::vector<android::StartedIntent>& sent() const {
    return android::Bridge::instance().startedIntents();
  }
  void closeSheet() { android::Bridge::instance().closeShareSheet(); }
};

TEST(ShareTest, TwoQuickPressesSendOneIntentWithTheGamesText) {
  ShareFixture f;
  f.share->ShareText();
  // The second press falls in the same frame, before any step, so isProcessing has to be set by
  // the press itself and not later in the sequence.
  f.share->ShareText();
  f.rt.stepFrames(3);
  f.share->ShareText();  // the sheet is still open
  f.rt.stepFrames(3);

  // Asserted because the next line indexes the first intent.
  ASSERT_EQ(f.sent().size(), 1u);
  const android::StartedIntent& intent = f.sent()[0];
  EXPECT_EQ(intent.action, android::kActionSend);
  EXPECT_EQ(intent.type, "text/plain");
  EXPECT_EQ(intent.extra(android::kExtraSubject), "Play TUMBLO on your phone");
  EXPECT_EQ(intent.extra(android::kExtraText),
            std::string("Get TUMBLO game from this link: ") + kStore);
  EXPECT_TRUE(intent.viaChooser);
  EXPECT_EQ(intent.chooserTitle, "Share your high score");
  // The open sheet holds the focus, which keeps the share in progress and explains why the third
  // press sent nothing.
  EXPECT_FALSE(f.share->isFocus);
  EXPECT_TRUE(f.share->isProcessing);
}

TEST(ShareTest, TheShareEndsWhenTheFocusComesBack) {
  ShareFixture f;
  f.share->ShareText();
  f.rt.stepFrames(2);
  EXPECT_TRUE(f.share->isProcessing);
  f.closeSheet();
  // The focus change and the end of the share need frames to arrive, so the flags are read after
  // stepping.
  f.rt.stepFrames(2);
  EXPECT_TRUE(f.share->isFocus);
  EXPECT_FALSE(f.share->isProcessing);

  f.share->ShareText();  // a new share may start
  f.rt.step();
  EXPECT_EQ(f.sent().size(), 2u);
}

TEST(ShareTest, InTheEditorNothingIsSentAndTheShareEndsNextFrame) {
  ShareFixture f(engine::Platform::Editor);
  f.share->ShareText();
  EXPECT_TRUE(f.share->isProcessing);
  f.rt.step();
  EXPECT_FALSE(f.share->isProcessing);
  EXPECT_TRUE(f.sent().empty());
}

TEST(ShareTest, ARefusedJavaCallLogsOnceAndFreesTheButton) {
  ShareFixture f;
  // The lookup fails before any intent is started, so nothing is recorded. The flag still has to
  // be cleared, or the retry with the right class below would be ignored.
  f.share->playerClass = android::kIntentClass;  // has no "currentActivity"
  f.share->ShareText();
  f.rt.step();
  EXPECT_FALSE(f.share->isProcessing);
  EXPECT_TRUE(f.sent().empty());
  EXPECT_EQ(f.log.count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(f.log.contains("currentActivity"));

  f.share->playerClass = android::kPlayerClass;
  f.share->ShareText();
  f.rt.step();
  EXPECT_EQ(f.sent().size(), 1u);
}

TEST(ShareTest, HidingTheButtonDuringAShareFreesIt) {
  ShareFixture f(engine::Platform::Editor);
  f.share->isFocus = false;  // a share that never sees the focus again
  f.share->ShareText();
  // No step runs between hiding and showing, so the flag and the running sequence have to be
  // cleared by the deactivation itself, not by a later frame.
  f.share->gameObject().setActive(false);
  f.share->gameObject().setActive(true);
  EXPECT_FALSE(f.share->isProcessing);
  EXPECT_EQ(f.share->runningSequences(), 0u);
}

}  // namespace
