// A level driven in the window by the window's own events (keys, a click
// on a button, focus), recorded, then replayed headless and in the window:
// the traces are the same byte for byte. The window is on an X server of
// its own (Xvfb) when one can start here, else SDL's off-screen driver;
// the events are SDL's either way, pushed into its queue as a player's
// would arrive.
#include <gtest/gtest.h>
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/desktop/desktop.h"
#include "app/desktop/tap_targets.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/script.h"
#include "desktop/desktop_support.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/adsdk/sdk.h"
#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An X server for this test alone: Xvfb picks a free display and says
// which; DISPLAY points there for this process and the games it starts.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    tumblo::test::useOffscreenDrivers();
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // Empty when Xvfb could not start (the off-screen driver stands in).
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

using tumblo::test::pushEvent;
using tumblo::test::pushKey;
using tumblo::test::pushWindowEvent;

void mouse(Uint32 type, glm::vec2 at) { tumblo::test::pushMouse(type, at.x, at.y); }

desktop::DesktopOptions windowOptions() {
  desktop::DesktopOptions d;
  d.window.width = 384;
  d.window.height = 216;
  d.window.vsync = false;
  d.window.highDpi = false;
  d.sound = false;
  d.playerAnswersDialogs = false;
  return d;
}

class WindowRecordTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (dir_.path() / name).string(); }

  VirtualDisplay x_;
  TempDir dir_{"tumblo-window-record"};
};

TEST_F(WindowRecordTest, ADriveByWindowEventsReplaysToTheSameTraceHeadlessAndInTheWindow) {
  desktop::Desktop desk(windowOptions());
  std::string why;
  if (!desk.open(&why)) GTEST_SKIP() << "no window with OpenGL here: " << why;
  std::cout << "window on " << (x_.display().empty() ? "SDL's off-screen driver" : "Xvfb " + x_.display()) << "\n";
  float topSpeed = 0.0f;
  {
    app::RunOptions o;
    o.script = "(inline)";  // the script below names objects of scenes not loaded yet
    o.dataDir = path("first");
    o.recordFile = path("window.rec");
    o.traceFile = path("first.trace");
    o.trace = true;
    o.platform = engine::Platform::Desktop;
    app::Runner runner(o);
    runner.setFrontEnd(&desk);
    desk.connect(&runner);
    int code = 0;
    ASSERT_TRUE(runner.launch(code)) << code;
    desk.useContent(runner.assets().content.ui.get());
    // Through the menu by a script, up to the level's cut scene.
    std::string into = tumblo::test::kIntoLevelZero;
    const std::string driving = "wait-until Drive_convas 90\n";
    ASSERT_NE(into.find(driving), std::string::npos);
    into.replace(into.find(driving), driving.size(), "wait-until SkipButton 30\nwait 0.5\n");
    app::Script script;
    ASSERT_TRUE(script.parse(into, &why)) << why;
    ASSERT_EQ(script.run(runner), 0);

    // Clicks where the window drew the buttons: the cut scene's skip, the
    // close of the ad it brings, the engine's start.
    auto clickAt = [&](const glm::vec4& r) {
      const glm::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
      mouse(SDL_MOUSEMOTION, centre);
      mouse(SDL_MOUSEBUTTONDOWN, centre);
      ASSERT_TRUE(runner.stepFrame());
      mouse(SDL_MOUSEBUTTONUP, centre);
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(runner.stepFrame());
    };
    auto click = [&](const char* binding) {
      engine::Button* button = engine::findButton(binding, &why);
      ASSERT_TRUE(button) << why;
      glm::vec4 r;
      ASSERT_TRUE(desk.painter().screenRectOf(button->gameObject(), &r)) << binding;
      clickAt(r);
      ASSERT_FALSE(desk.clicks().empty());
      EXPECT_EQ(desk.clicks().back(), binding);
    };
    click("SkipCutScene");
    std::optional<glm::vec4> close;
    for (int i = 0; i < 120 && !(close = desktop::TapTargets::find("Close")); ++i) ASSERT_TRUE(runner.stepFrame());
    ASSERT_TRUE(close) << "the skip brings an ad with its close button";
    clickAt(*close);
    EXPECT_FALSE(adsdk::Sdk::of(runner.runtime()).onScreen().fullScreen) << "the click closed the ad";
    // Closed early, the ad gives no reward: the cut scene plays on to its end.
    for (int i = 0; i < 900 && !engine::GameObject::find("Drive_convas"); ++i) ASSERT_TRUE(runner.stepFrame());
    ASSERT_TRUE(engine::GameObject::find("Drive_convas")) << "the cut scene hands over to driving";
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(runner.stepFrame());
    click("ControlCanvas:StartEngine");
    // Gas, then gas and steering, the brake; the window loses and regains
    // the focus on the way.
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(runner.stepFrame());
        if (const auto* truck = vehicle::VehicleController::currentPlayerVehicle()) {
          topSpeed = std::max(topSpeed, truck->speed());
        }
      }
    };
    pushKey(SDLK_UP, true);
    frames(150);
    pushKey(SDLK_LEFT, true);
    frames(40);
    pushKey(SDLK_LEFT, false);
    pushKey(SDLK_UP, false);
    pushKey(SDLK_DOWN, true);
    frames(60);
    pushKey(SDLK_DOWN, false);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(20);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(20);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pushEvent(quit);
    EXPECT_FALSE(runner.stepFrame()) << "closing the window stops the run";
    desk.flushNotes();
    ASSERT_TRUE(runner.finishRecording(0));
    EXPECT_EQ(runner.finish(0), 0);
    runner.setFrontEnd(nullptr);
  }
  EXPECT_GT(topSpeed, 10.0f) << "the keys drove the truck";
  const std::string record = readFile(path("window.rec"));
  for (const char* line : {" click Game_Play/", " ad-close\n", " key 1 up\n", " key 1 left\n", " key 0 up\n", " key 1 down\n",
                           " window-focus 0\n", " window-focus 1\n", " screen 384 216 ", " quit\n", " end 0\n"}) {
    EXPECT_NE(record.find(line), std::string::npos) << "no '" << line << "' in the record:\n" << record.substr(0, 3000);
  }
  const std::string first = readFile(path("first.trace"));
  EXPECT_NE(first.find("click        SkipCutScene"), std::string::npos) << first;
  EXPECT_NE(first.find("click        ControlCanvas:StartEngine"), std::string::npos) << first;
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 50);

  // Headless, in a process of its own.
  const auto r = runProcess({tumbloBinary(), "--replay", path("window.rec"), "--data-dir", path("second"),
                             "--trace-file", path("second.trace")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(first, readFile(path("second.trace")));

  // In the window, here (unpaced): what the player's own input does reaches nothing.
  {
    app::Replay replay;
    ASSERT_TRUE(replay.load(path("window.rec"), &why)) << why;
    app::RunOptions o;
    replay.applyOptions(o);
    o.dataDir = path("third");
    o.traceFile = path("third.trace");
    o.trace = true;
    app::Runner runner(o);
    runner.setFrontEnd(&desk);
    desk.connect(&runner);
    desk.setReplaying(true);
    int code = 0;
    ASSERT_TRUE(runner.launch(code)) << code;
    pushKey(SDLK_UP, true);  // a stray key held down through the replay
    EXPECT_EQ(desktop::runWindowed(runner, desk, o, &replay), 0);
    EXPECT_EQ(runner.finish(0), 0);
    runner.setFrontEnd(nullptr);
  }
  EXPECT_EQ(first, readFile(path("third.trace")));
}

}  // namespace
