// The game in a window, drawn off screen: pictures of its scenes and a click
// through the window's own UI path.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "app/desktop/desktop.h"
#include "app/render/primitive_mesh.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// Off-screen drawing and no sound card, for this process and the games it starts.
void useOffscreenDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture load(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

int distinctColours(const Picture& p) {
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3 * 97) {
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  }
  return static_cast<int>(colours.size());
}

double meanDifference(const Picture& a, const Picture& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

// Opens a window once to learn whether this machine can make a GL context.
bool canOpenWindow(std::string* why) {
  useOffscreenDrivers();
  desktop::DesktopOptions o;
  o.window.width = 320;
  o.window.height = 180;
  desktop::Desktop probe(o);
  return probe.open(why);
}

#define SKIP_WITHOUT_GL()                                                       \
  do {                                                                          \
    std::string why;                                                            \
    if (!canOpenWindow(&why)) GTEST_SKIP() << "no OpenGL context here: " << why; \
  } while (0)

tumblo::test::ProcessResult screenshot(const TempDir& dir, const std::string& file, int frames,
                                       std::vector<std::string> extra = {}) {
  std::vector<std::string> argv{tumbloBinary(), "--window", "--width", "640", "--height", "360",
                                "--screenshot", (dir.path() / file).string(), "--frames",
                                std::to_string(frames), "--data-dir", (dir.path() / "data").string()};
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
  ASSERT_EQ(b.rgb.size(), a.rgb.size());
  EXPECT_GT(distinctColours(a), 1) << "the start-up picture is one flat colour";
  EXPECT_GT(distinctColours(b), 8) << "the menu picture has almost nothing in it";
  EXPECT_GT(meanDifference(a, b), 2.0);
}

TEST(DesktopTest, ScriptedTapOnTheStartButtonReachesItsBinding) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  // Past the first-run profile panel by the script; the tap lands once no
  // full-screen ad covers the menu.
  const std::string script = (dir.path() / "s.txt").string();
  std::ofstream(script) << "wait 2.5\npress ProfileAvatarSave\nwait 0.3\npress MenuProfileDataShow\n"
                           "wait-until Vehicle_Selection_Panel 15\nquit\n";
  const auto r = runProcess({tumbloBinary(), "--window", "--width", "640", "--height", "360", "--script",
                             script, "--tap", "Main_Menu_Buttons:start@3.5", "--trace", "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("click        Main_Menu_Buttons:start"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("USER_CLICKED_PLAY_BUTTON"), std::string::npos) << r.out;
}

TEST(DesktopTest, BadTapIsOneClearLine) {
  const auto r = runProcess({tumbloBinary(), "--tap", "no-time-given"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("--tap wants NAME@SECONDS"), std::string::npos) << r.out;
}

// In process: a fixture canvas with one button, clicked by a tap through
// ImGui; the binding runs between frames, once.
TEST(DesktopTest, TapClicksTheButtonOnItsCanvasOnce) {
  SKIP_WITHOUT_GL();
  engine::Runtime rt;
  desktop::DesktopOptions o;
  o.window.width = 640;
  o.window.height = 360;
  o.sound = false;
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
    rect.setAnchoredPosition({300, -100});
    rect.setSizeDelta({200, 80});
    go.addComponent<engine::Image>().setColor({0.9f, 0.5f, 0.1f, 1.0f});
    go.addComponent<engine::Button>();
  }});
  d.attach(rt);
  rt.scenes().loadNow(0);
  int clicked = 0;
  engine::GameObject::find("Go")->getComponent<engine::Button>()->onClick.addListener([&] { ++clicked; }, "Fixture:go");
  for (int i = 0; i < 10; ++i) {
    d.beforeFrame(rt);
    rt.step();
  }
  d.detach(rt);
  EXPECT_EQ(clicked, 1);
  ASSERT_EQ(d.clicks().size(), 1u);
  EXPECT_EQ(d.clicks()[0], "Fixture:go");
  EXPECT_GT(d.framesRendered(), 0);
}

TEST(DesktopTest, PrimitivesAreClosedUnitShapes) {
  struct Case {
    engine::PrimitiveShape shape;
    float halfHeight;
  };
  for (const Case& c : {Case{engine::PrimitiveShape::Box, 0.5f}, Case{engine::PrimitiveShape::Cylinder, 0.5f},
                        Case{engine::PrimitiveShape::Sphere, 0.5f}, Case{engine::PrimitiveShape::Plane, 0.0f}}) {
    const render::MeshData m = render::buildPrimitive(c.shape);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    float top = -1.0f, wide = 0.0f;
    for (const auto& v : m.vertices) {
      top = std::max(top, v.position.y);
      wide = std::max(wide, std::abs(v.position.x));
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(top, c.halfHeight, 1e-4f) << static_cast<int>(c.shape);
    EXPECT_NEAR(wide, 0.5f, 1e-4f) << static_cast<int>(c.shape);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
}

}  // namespace
