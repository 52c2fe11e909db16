// What the platform puts over the game in the window, in process: banners
// above the game's pictures, the consent form waiting for the player's
// answer, the share sheet until the player closes it, and the window's focus
// events reaching the runtime.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>

#include "app/desktop/desktop.h"
#include "app/desktop/tap_targets.h"
#include "desktop/desktop_support.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/adsdk/banner_view.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/sdk.h"
#include "platform/android/android_java.h"
#include "platform/android/bridge.h"
#include "platform/android/java_classes.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::Picture;

// Each test gets its own runtime and window with a black fixture scene already loaded and one
// frame run. The tests then act through the SDK, the Java bridge or SDL events, run frames, and
// look at the state or at a picture.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!tumblo::test::canOpenWindow(&why)) GTEST_SKIP() << "no OpenGL context here: " << why;
    desktop::DesktopOptions o;
    o.window.width = 640;
    o.window.height = 360;
    o.sound = false;
    o.screenshot = (dir_.path() / "shot.png").string();
    desktop_ = std::make_unique<desktop::Desktop>(o);
    ASSERT_TRUE(desktop_->open(&why)) << why;
    // The path is set from the start, but pictures are wanted only when picture() asks for them.
    desktop_->holdScreenshot();
    // One opaque black picture over the whole canvas.
    rt_.scenes().registerScene({"Fixture", 0, [](engine::Scene& scene) {
      engine::GameObject& canvas = scene.createObject("Canvas");
      canvas.addComponent<engine::RectTransform>();
      canvas.addComponent<engine::Canvas>().setReferenceSize({1280, 720});
      engine::GameObject& cover = scene.createObject("Cover", &canvas.transform());
      cover.addComponent<engine::RectTransform>().setSizeDelta({1280, 720});
      cover.addComponent<engine::Image>().setColor({0, 0, 0, 1});
    }});
    desktop_->attach(rt_);
    attached_ = true;
    rt_.scenes().loadNow(0);
    frames(1);
  }
  void TearDown() override {
    // TearDown also runs when SetUp skipped or failed part way, where there may be no desktop at
    // all; the flag is set only once attach() has been called.
    if (attached_) desktop_->detach(rt_);
  }

  // The desktop goes before the runtime in every frame, so an event pushed before the call shows
  // in the runtime's state after frames(1).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      desktop_->beforeFrame(rt_);
      rt_.step();
    }
  }
  // Frames until the condition holds, at most `limit`.
  template <class F>
  bool framesUntil(F done, int limit = 600) {
    // The condition is tested before each frame, so none is run if it already holds. It is asked
    // once more for the result and must therefore bear repeated calls. The default limit is ten
    // seconds at sixty frames a second.
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  }
  // The request is met by the one frame that follows, and only then is the file read. Every call
  // writes to the same path, so a picture must be loaded before the next is taken.
  Picture picture() {
    desktop_->requestScreenshot();
    frames(1);
    return tumblo::test::loadPicture((dir_.path() / "shot.png").string());
  }
  adsdk::Sdk& sdk() { return adsdk::Sdk::of(rt_); }

  // Members are destroyed in reverse order: the desktop goes before the runtime it was attached
  // to, and the folder for its pictures goes last.
  tumblo::test::TempDir dir_{"tumblo-overlays"};
  engine::Runtime rt_;
  std::unique_ptr<desktop::Desktop> desktop_;
  bool attached_ = false;
};

TEST_F(OverlayTest, BannersDrawAboveTheGamesPictures) {
  auto banner = adsdk::BannerView::create("unit-top", adsdk::AdSize::banner(), adsdk::AdPosition::Top);
  banner->loadAd({});
  ASSERT_TRUE(framesUntil([&] { return !sdk().onScreen().banners.empty(); }));
  // A copy, not a reference: picture() runs another frame, in which the SDK may change its list.
  const adsdk::BannerOnScreen b = sdk().onScreen().banners.front();
  const Picture p = picture();
  ASSERT_EQ(p.width, 640);
  // Inside the banner, clear of its label: the opaque light test banner, no
  // black showing through; below it: the black cover.
  EXPECT_GE(p.brightness(static_cast<int>(b.x + 6), static_cast<int>(b.y + b.height * 0.5f)), 245);
  // A point in the middle column and low in the 360 rows, well away from a banner at the top.
  EXPECT_LT(p.brightness(320, 300), 40);
  EXPECT_EQ(desktop_->overlays().drawnLastFrame(), 1);
}

TEST_F(OverlayTest, ConsentFormWaitsForThePlayersAnswer) {
  struct Case {
    bool accept;
    adsdk::ConsentStatus after;
  };
  // Both answers run on the same runtime, so each round sets its profile and resets the consent
  // before it starts.
  for (const Case c : {Case{true, adsdk::ConsentStatus::Obtained}, Case{false, adsdk::ConsentStatus::Required}}) {
    SCOPED_TRACE(c.accept ? "accept" : "decline");
    adsdk::Profile profile;
    profile.consent.required = true;
    profile.consent.userAccepts = !c.accept;  // the simulated user would answer otherwise
    profile.consent.formSeconds = 0.2;
    sdk().setProfile(profile);
    sdk().consent().reset();
    // Checked after the profile and the reset, so that neither has handed the answer back to the
    // simulated user.
    ASSERT_TRUE(sdk().playerAnswersConsent());
    bool updated = false, done = false;
    adsdk::ConsentInformation::update([&](std::optional<adsdk::FormError>) { updated = true; });
    // The form is asked for only after the update has called back, as it depends on the consent
    // information being known.
    ASSERT_TRUE(framesUntil([&] { return updated; }));
    adsdk::ConsentForm::loadAndShowConsentFormIfRequired([&](std::optional<adsdk::FormError>) { done = true; });
    // At sixty frames a second this is two seconds, ten times the 0.2 set above. A form that still
    // closed by itself would give the opposite status, because the simulated answer is the reverse
    // of the case.
    frames(120);  // long past the simulated user's time
    EXPECT_TRUE(sdk().onScreen().consentForm);
    EXPECT_FALSE(done);
    EXPECT_GE(desktop_->overlays().drawnLastFrame(), 1);
    EXPECT_TRUE(sdk().answerConsentForm(c.accept));
    // Taking the answer and calling back are separate steps: the callback may come some frames
    // later.
    ASSERT_TRUE(framesUntil([&] { return done; }));
    EXPECT_FALSE(sdk().onScreen().consentForm);
    EXPECT_EQ(sdk().consent().status(), c.after);
  }
  // Created after the loop, so the message it finds can only come from the call below, made when
  // no form is open.
  tumblo::test::LogCapture log(rt_);
  EXPECT_FALSE(sdk().answerConsentForm(true));
  EXPECT_TRUE(log.contains("no consent form waits for an answer"));
}

TEST_F(OverlayTest, ShareSheetStaysUntilThePlayerClosesIt) {
  // The sheet is opened the way an app does it on Android: an intent with an action and a text,
  // wrapped in a chooser and started from the current activity.
  android::AndroidJavaClass intentClass("android.content.Intent");
  android::AndroidJavaObject intent("android.content.Intent");
  intent.call<android::AndroidJavaObject>("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
  intent.call<android::AndroidJavaObject>("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"),
                                          "Get TUMBLO");
  android::AndroidJavaClass player(android::kPlayerClass);
  player.getStatic<android::AndroidJavaObject>("currentActivity")
      .call("startActivity", intentClass.callStatic<android::AndroidJavaObject>("createChooser", intent, "Share"));
  frames(180);  // three seconds: far past the headless sheet's delay
  android::Bridge& bridge = android::Bridge::instance();
  EXPECT_TRUE(bridge.shareSheetOpen());
  EXPECT_FALSE(rt_.app().focused);
  EXPECT_EQ(desktop_->overlays().drawnLastFrame(), 1);
  bridge.closeShareSheet();
  // The closing needs frames to show: the focus comes back to the game and the overlay is no
  // longer drawn.
  frames(2);
  EXPECT_FALSE(bridge.shareSheetOpen());
  EXPECT_TRUE(rt_.app().focused);
  EXPECT_EQ(desktop_->overlays().drawnLastFrame(), 0);
}

// The player closes a dialog with the pointer: a press and a release on its
// button, where the window drew it, as the window's events bring them.
TEST_F(OverlayTest, AClickOnADialogsButtonAnswersIt) {
  android::AndroidJavaClass intentClass("android.content.Intent");
  android::AndroidJavaObject intent("android.content.Intent");
  intent.call<android::AndroidJavaObject>("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
  android::AndroidJavaClass player(android::kPlayerClass);
  player.getStatic<android::AndroidJavaObject>("currentActivity")
      .call("startActivity", intentClass.callStatic<android::AndroidJavaObject>("createChooser", intent, "Share"));
  // The sheet has to be drawn before its button can be found, since the target's place comes from
  // the drawing.
  frames(3);
  android::Bridge& bridge = android::Bridge::instance();
  ASSERT_TRUE(bridge.shareSheetOpen());
  const auto close = desktop::TapTargets::find("Close");
  ASSERT_TRUE(close);
  // Here z and w are a width and a height, unlike the layout's rectangles, where they are the
  // right and bottom edges. A button at x 100 and 80 wide is hit at 140.
  const float x = close->x + close->z * 0.5f, y = close->y + close->w * 0.5f;
  tumblo::test::pushMouse(SDL_MOUSEMOTION, x, y);
  tumblo::test::pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
  // A frame between press and release lets the button be seen held down first; the click counts on
  // the release.
  frames(1);
  tumblo::test::pushMouse(SDL_MOUSEBUTTONUP, x, y);
  frames(3);
  EXPECT_FALSE(bridge.shareSheetOpen());
}

TEST_F(OverlayTest, WindowFocusEventsReachTheRuntime) {
  // One event to a frame, so each check sees the effect of the event just sent.
  auto send = [&](SDL_WindowEventID id) {
    tumblo::test::pushWindowEvent(id);
    frames(1);
  };
  send(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(rt_.app().focused);
  send(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(rt_.app().paused);
  send(SDL_WINDOWEVENT_RESTORED);
  // Both states are checked after the pair: restoring has to end the pause and gaining focus has
  // to bring the focus back.
  send(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(rt_.app().focused);
  EXPECT_FALSE(rt_.app().paused);
  send(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(rt_.app().quitRequested);
}

}  // namespace
