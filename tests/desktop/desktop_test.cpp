// The game in a window, drawn off screen: pictures of its scenes and a click
// through the window's own UI path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/desktop.h"
#include "desktop/desktop_support.h"
#include "app/render/primitive_mesh.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

using tumblo::test::distinctColours;
using tumblo::test::meanDifference;
using tumblo::test::Picture;
const auto load = tumblo::test::loadPicture;

// Runs the game as its own process, so a test sees only its exit code, its output and the picture
// it leaves. The data folder lies inside the test's temporary directory: two calls with the same
// dir share it, and the second starts from what the first one saved.
tumblo::test::ProcessResult screenshot(const TempDir& dir, const std::string& file, int frames,
                                       std::vector<std::string> extra = {}) {
  std::vector<std::string> argv{tumbloBinary(), "--window", "--width", "640", "--height", "360",
                                "--screenshot", (dir.path() / file).string(), "--frames",
                                std::to_string(frames), "--data-dir", (dir.path() / "data").string()};
  // Appended after the fixed arguments, so a test can add switches such as a script without
  // repeating the common ones.
  argv.insert(argv.end(), extra.begin(), extra.end());
  return runProcess(argv);
}

TEST(DesktopTest, ScreenshotsOfTheStartUpAndTheMenuArePicturesAndDiffer) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  const auto start = screenshot(dir, "start.png", 20);
  ASSERT_EQ(start.exitCode, 0) << start.out;
  const auto menu = screenshot(dir, "menu.png", 180);
  ASSERT_EQ(menu.exitCode, 0) << menu.out;
  const Picture a = load((dir.path() / "start.png").string());
  const Picture b = load((dir.path() / "menu.png").string());
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(a.height, 360);
  // Equal byte counts come first because the difference below compares the two pictures with each
  // other; a size mismatch ends the test here.
  ASSERT_EQ(b.rgb.size(), a.rgb.size());
  EXPECT_GT(distinctColours(a), 1) << "the start-up picture is one flat colour";
  // The menu has to hold at least nine colours, while the start-up picture above needs only two.
  EXPECT_GT(distinctColours(b), 8) << "the menu picture has almost nothing in it";
  EXPECT_GT(meanDifference(a, b), 2.0);
}

TEST(DesktopTest, ScreenshotAtTheEndOfAScriptShowsTheLevelUnlikeTheMenu) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  const std::string script = (dir.path() / "level.txt").string();
  std::ofstream(script) << tumblo::test::kIntoLevelZero;
  const auto level = screenshot(dir, "level.png", 1, {"--script", script, "--trace"});
  ASSERT_EQ(level.exitCode, 0) << level.out;
  // Taken once, after the script's last line (not at frame 1).
  const auto shot = level.out.find("screenshot");
  // Fatal, because the order check below needs a real position to compare with.
  ASSERT_NE(shot, std::string::npos) << level.out;
  // A missing panel line fails this too: find() then gives npos, the largest size_t, which is not
  // less than the position of the screenshot line.
  EXPECT_LT(level.out.find("Drive_convas shown"), shot) << level.out;
  const auto menu = screenshot(dir, "menu.png", 180);
  ASSERT_EQ(menu.exitCode, 0) << menu.out;
  const Picture a = load((dir.path() / "level.png").string());
  const Picture b = load((dir.path() / "menu.png").string());
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(b.rgb.size(), a.rgb.size());
  EXPECT_GT(distinctColours(a), 8) << "the level picture has almost nothing in it";
  EXPECT_GT(meanDifference(a, b), 10.0);
}

// The script expects a scene that is not there after a tenth of a second, so it fails at its
// second line. The run must then end with code 1 and leave no picture of a state nobody asked for.
TEST(DesktopTest, ScreenshotAfterAFailedScriptIsNotTaken) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  const std::string script = (dir.path() / "bad.txt").string();
  std::ofstream(script) << "wait 0.1\nexpect-scene Game_Play\n";
  const auto r = screenshot(dir, "never.png", 1, {"--script", script});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // The temporary directory is this test's own, so a file of this name could only come from the
  // run above.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.png"));
}

TEST(DesktopTest, ScriptedTapOnTheStartButtonReachesItsBinding) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  // Past the first-run profile panel by the script; the tap lands once no
  // full-screen ad covers the menu.
  const std::string script = (dir.path() / "s.txt").string();
  // The waits add up to 2.8 seconds, which puts the profile panels away before the tap at 3.5. The
  // script itself never presses start: it waits for the panel that the tap should open, then
  // quits.
  std::ofstream(script) << "wait 2.5\npress ProfileAvatarSave\nwait 0.3\npress MenuProfileDataShow\n"
                           "wait-until Vehicle_Selection_Panel 15\nquit\n";
  const auto r = runProcess({tumbloBinary(), "--window", "--width", "640", "--height", "360", "--script",
                             script, "--tap", "Main_Menu_Buttons:start@3.5", "--trace", "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The trace must show the click under the same name the tap was given, and the check after it
  // looks for what follows from the click.
  EXPECT_NE(r.out.find("click        Main_Menu_Buttons:start"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("USER_CLICKED_PLAY_BUTTON"), std::string::npos) << r.out;
}

// No GL check here: the run asks for no window and must stop at its arguments. Code 2 keeps a bad
// command line apart from a failed script, which ends with 1.
TEST(DesktopTest, BadTapIsOneClearLine) {
  const auto r = runProcess({tumbloBinary(), "--tap", "no-time-given"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("--tap wants NAME@SECONDS"), std::string::npos) << r.out;
}

// In process: a fixture canvas with one button, clicked by a tap through
// ImGui; the binding runs between frames, once.
TEST(DesktopTest, TapClicksTheButtonOnItsCanvasOnce) {
  SKIP_WITHOUT_GL();
  // Declared before the desktop, so it is destroyed after it.
  engine::Runtime rt;
  desktop::DesktopOptions o;
  o.window.width = 640;
  o.window.height = 360;
  o.sound = false;
  // Due at 0.05 seconds, about the third frame at sixty a second; the ten frames run below leave
  // time for the press, the release and a wrongly repeated click.
  o.taps = {{"Fixture:go", 0.05}};
  desktop::Desktop d(o);
  std::string why;
  ASSERT_TRUE(d.open(&why)) << why;
  rt.scenes().registerScene({"Fixture", 0, [](engine::Scene& scene) {
    engine::GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().setReferenceSize({1280, 720});
    engine::GameObject& go = scene.createObject("Go", &canvas.transform());
    auto& rect = go.addComponent<engine::RectTransform>();
    // The offset is from the middle of the canvas with y upwards, so the button lies to the right
    // of the centre and below it.
    rect.setAnchoredPosition({300, -100});
    rect.setSizeDelta({200, 80});
    go.addComponent<engine::Image>().setColor({0.9f, 0.5f, 0.1f, 1.0f});
    go.addComponent<engine::Button>();
  }});
  d.attach(rt);
  rt.scenes().loadNow(0);
  int clicked = 0;
  // Added after the scene is loaded, since the button does not exist before. The label matches the
  // name in the tap list, which is how the tap finds this binding.
  engine::GameObject::find("Go")->getComponent<engine::Button>()->onClick.addListener([&] { ++clicked; }, "Fixture:go");
  for (int i = 0; i < 10; ++i) {
    // Each turn gives the desktop its part before the runtime steps, the same order the overlay
    // fixture keeps.
    d.beforeFrame(rt);
    rt.step();
  }
  d.detach(rt);
  EXPECT_EQ(clicked, 1);
  // Fatal, so that the element read on the next line exists.
  ASSERT_EQ(d.clicks().size(), 1u);
  EXPECT_EQ(d.clicks()[0], "Fixture:go");
  EXPECT_GT(d.framesRendered(), 0);
}

TEST(DesktopTest, PrimitivesAreClosedUnitShapes) {
  struct Case {
    engine::PrimitiveShape shape;
    // Expected height of the topmost vertex above the origin; zero for the flat plane.
    float halfHeight;
  };
  for (const Case& c : {Case{engine::PrimitiveShape::Box, 0.5f}, Case{engine::PrimitiveShape::Cylinder, 0.5f},
                        Case{engine::PrimitiveShape::Sphere, 0.5f}, Case{engine::PrimitiveShape::Plane, 0.0f}}) {
    const render::MeshData m = render::buildPrimitive(c.shape);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    // The top starts below any expected value, so even the plane's 0 has to come from a real
    // vertex. The width takes the absolute x: a box from -0.5 to 0.5 gives 0.5 for both.
    float top = -1.0f, wide = 0.0f;
    for (const auto& v : m.vertices) {
      top = std::max(top, v.position.y);
      wide = std::max(wide, std::abs(v.position.x));
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(top, c.halfHeight, 1e-4f) << static_cast<int>(c.shape);
    EXPECT_NEAR(wide, 0.5f, 1e-4f) << static_cast<int>(c.shape);
    // An index equal to the vertex count is already out of range: with 24 vertices the last valid
    // one is 23.
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
}

}  // namespace
