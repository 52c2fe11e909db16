/*
 * The tests run the showcase components behind the menu on a real engine runtime and check what a
 * player would see: sky and weather effects, body paint, the orbiting camera, spinning tyres and
 * the finished menu scene. Small fixtures build the objects, wire the component's fields and hand
 * out short strings or positions to compare. Time advances through the runtime's steps, so a test
 * sets its input or time scale first, steps, then reads the result. The last test loads the real
 * game content and checks that the same components are wired together there.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/look/camera.h"
#include "engine/look/render_settings.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/menu/ManageAiTrailer.h"
#include "game/menu/RotateCamera.h"
#include "game/menu/Rotate_GameobjctInput.h"
#include "game/menu/RotationAround_Object.h"
#include "engine/ui/ui_query.h"
#include "game/services/InAppReview.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "platform/android/bridge.h"
#include "platform/android/java_classes.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using engine::GameObject;
using game::ManageAiTrailer;
using game::RotationAround_Object;

namespace {

// Steps whole frames until game time reaches the given absolute value, so it can overshoot by up
// to a frame. Game time has to be running: with a time scale of zero the loop would not end.
void stepGameTo(engine::Runtime& rt, double gameTime) {
  while (engine::Time::time() < gameTime) rt.step();
}

// The material carries just a name, which is what skyName() reads back to tell the skies apart.
std::shared_ptr<engine::Material> sky(const char* name) {
  return std::make_shared<engine::Material>(name);
}

// A one-scene game whose backdrop runs the weather cycle; it counts builds.
struct WeatherFixture {
  // The scene builder keeps a pointer to this fixture, so the fixture has to stay where it was
  // constructed while the runtime can still load scenes.
  engine::Runtime rt;
  int builds = 0;
  // Set again by each build, so after a reload it points at the new scene's component and not at
  // the old one.
  ManageAiTrailer* trailer = nullptr;

  explicit WeatherFixture(float timeToLoadScene) {
    // Build index 1 is what the restart test expects to find again after the reload. The builder
    // runs once per load, which makes the counter a count of loads.
    rt.scenes().registerScene({"Backdrop", 1, [this, timeToLoadScene](engine::Scene& s) {
      ++builds;
      GameObject& o = s.createObject("Environmnt");
      trailer = &o.addComponent<ManageAiTrailer>();
      trailer->TimeToLoadScene = timeToLoadScene;
      trailer->SkyBoxRain = sky("rain");
      trailer->SkyBoxSunny = sky("sunny");
      trailer->SkyBoxSnow = sky("snow");
      trailer->SkyBoxEvening = sky("evening");
      trailer->SkyBoxNight = sky("night");
      // Pairs of member pointer and name let one loop wire the three effect fields. Each effect
      // object starts inactive, so a "1" in effects() means that something switched it on after
      // the build.
      for (auto [field, name] : {std::pair{&ManageAiTrailer::RainParticles, "Rain"},
                                 {&ManageAiTrailer::SnowParticles, "Snow"},
                                 {&ManageAiTrailer::NightParticles, "Night"}}) {
        GameObject& fx = s.createObject(name, &o.transform());
        fx.setActive(false);
        trailer->*field = fx;
      }
      // The fade object starts inactive too; the restart test reads it to tell a new scene from
      // one that has begun to fade.
      GameObject& fade = s.createObject("Fade");
      fade.setActive(false);
      trailer->FadeImg = fade;
    }});
    rt.scenes().loadNow(1);
  }
  // An empty string means that no skybox has been set yet, which is the state before the first
  // weather change.
  std::string skyName() const {
    auto m = engine::RenderSettings::skybox();
    return m ? m->name() : "";
  }
  // One digit per effect in the order rain, snow, night: "010" means that snow alone is on.
  std::string effects() const {
    std::string out;
    for (auto* fx : {&trailer->RainParticles, &trailer->SnowParticles, &trailer->NightParticles}) {
      out += (*fx)->activeSelf() ? "1" : "0";
    }
    return out;
  }
};

// Checks both sides of each change, 0.1 s before and 0.1 s after, so a change that comes early or
// late by more than that fails.
TEST(ShowcaseWeather, CyclesOnGameTimeAt15_30_45_55_65Seconds) {
  // A restart delay of 1000 s keeps the reload well outside the 65 s this test needs.
  WeatherFixture f(1000.0f);
  f.rt.step();
  engine::Time::setTimeScale(0.0f);  // paused game time holds the cycle
  // Twenty seconds is longer than the 15 s before the first change, so a cycle running on unscaled
  // time would already show rain here.
  f.rt.stepSeconds(20.0);
  EXPECT_EQ(f.skyName(), "");
  engine::Time::setTimeScale(1.0f);
  // The steps are measured from here, because the first frame has already moved game time a
  // little.
  const double t0 = engine::Time::time();

  struct Step {
    double at;
    const char* sky;
    const char* effects;  // rain, snow, night
  };
  const Step steps[] = {{14.9, "", "000"},          {15.1, "rain", "100"},
                        {29.9, "rain", "100"},      {30.1, "snow", "010"},
                        {44.9, "snow", "010"},      {45.1, "evening", "000"},
                        {54.9, "evening", "000"},   {55.1, "night", "001"},
                        {64.9, "night", "001"},     {65.1, "sunny", "000"}};
  for (const Step& s : steps) {
    stepGameTo(f.rt, t0 + s.at);
    EXPECT_EQ(f.skyName(), s.sky) << "at " << s.at << " s";
    EXPECT_EQ(f.effects(), s.effects) << "at " << s.at << " s";
  }
  // After the sunny sky the sequence has ended; the cycle does not go round again.
  EXPECT_EQ(f.trailer->runningSequences(), 0u);
}

// The delay is 3 s, so 2.9 s must still show one build and 3.1 s must have asked for the second.
TEST(ShowcaseWeather, RestartReloadsTheActiveSceneByBuildIndex) {
  WeatherFixture f(3.0f);
  f.rt.step();
  stepGameTo(f.rt, 2.9);
  EXPECT_EQ(f.builds, 1);
  stepGameTo(f.rt, 3.1);
  // One more frame gives the requested reload time to take place before the builds are counted.
  f.rt.step();
  EXPECT_EQ(f.builds, 2);
  EXPECT_EQ(f.rt.scenes().activeScene().buildIndex(), 1);
  EXPECT_FALSE(f.trailer->FadeImg->activeSelf());  // a fresh scene starts unfaded
}

// Twenty seconds passes both the 3 s restart and the 15 s change to rain, so one build and an
// empty sky show that both were cancelled.
TEST(ShowcaseWeather, StopMainMenuCancelsRestartAndWeather) {
  WeatherFixture f(3.0f);
  f.rt.step();
  f.trailer->StopMainMenu();
  stepGameTo(f.rt, 20.0);
  EXPECT_EQ(f.builds, 1);
  EXPECT_EQ(f.skyName(), "");
}

// With a delay of zero, a restart taken literally could rebuild the scene on each of the 30
// frames. The component must skip the restart, name the field in the log and leave the weather
// cycle alone.
TEST(ShowcaseWeather, ANonPositiveRestartDelayNeverReloadsEveryFrame) {
  WeatherFixture f(0.0f);
  tumblo::test::LogCapture log{f.rt};
  f.rt.stepFrames(30);
  EXPECT_EQ(f.builds, 1);
  EXPECT_TRUE(log.contains("TimeToLoadScene"));
  stepGameTo(f.rt, 15.1);
  EXPECT_EQ(f.skyName(), "rain");  // the weather still runs
}

// A single truck body whose material is shared between the test and the component, so shown() sees
// whatever texture the component applies. The log capture is declared after the runtime because it
// is constructed from it.
struct PaintFixture {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  ManageAiTrailer* paint = nullptr;
  std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>("Body");

  explicit PaintFixture(int textures, int texNum = 0) {
    GameObject& o = GameObject::create("Truck");
    // The object stays inactive until its textures and TexNum are set, so the component does not
    // begin with an empty list.
    o.setActive(false);  // wired before it wakes, as a scene is
    paint = &o.addComponent<ManageAiTrailer>();
    paint->UseBodyTexureChnge = true;
    paint->BodyMateriel = body;
    paint->TexNum = texNum;
    for (int i = 0; i < textures; ++i) {
      // Names follow the list index, so "paint2" is BodyTextures[2].
      paint->BodyTextures.push_back(engine::Texture::make(
          "paint" + std::to_string(i), engine::TexturePattern::Solid, glm::vec4(1.0f)));
    }
    o.setActive(true);
  }
  // Gives an empty string while the material has no main texture, as when there was nothing to
  // cycle.
  std::string shown() const {
    auto t = body->texture("_MainTex");
    return t ? t->name : "";
  }
};

// The index moves on before each wait and the texture is applied after it. From TexNum 0 that
// gives paint1 at 0.5 s, paint2 at 1.0 s, paint0 at 1.5 s and paint1 at 2.0 s, with TexNum then
// already at 2.
TEST(ShowcasePaint, ThreeTexturesShow1_2_0_1EveryHalfSecond) {
  PaintFixture f(3);
  std::vector<std::string> seen;
  // Samples at 0.55, 1.05, 1.55 and 2.05 s, each shortly after a change, so a frame of overshoot
  // does not matter.
  for (double t = 0.55; t < 2.1; t += 0.5) {
    stepGameTo(f.rt, t);
    seen.push_back(f.shown());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"paint1", "paint2", "paint0", "paint1"}));
  EXPECT_EQ(f.paint->TexNum, 2);  // already the next one, applied after the wait
  // Hidden, the body keeps its paint; shown again, the cycle steps on from TexNum.
  f.paint->gameObject().setActive(false);
  EXPECT_EQ(f.paint->runningSequences(), 0u);
  // A second would cover two changes if the sequence were still running.
  f.rt.stepSeconds(1.0);
  EXPECT_EQ(f.shown(), "paint1");
  f.paint->gameObject().setActive(true);
  // TexNum 2 moves on to 0 when the cycle resumes, so paint0 appears after the next half second.
  f.rt.stepSeconds(0.55);
  EXPECT_EQ(f.shown(), "paint0");
}

// Covers an index beyond the list and an empty list. Index 7 with three textures wraps to 0 rather
// than being used, and an empty list logs one warning and starts no sequence.
TEST(ShowcasePaint, BadDesignerDataNeverReadsOutsideTheList) {
  PaintFixture past(3, 7);  // TexNum past the end starts over
  past.rt.stepSeconds(0.55);
  EXPECT_EQ(past.shown(), "paint0");

  PaintFixture none(0);  // nothing to cycle: one line, no sequence
  none.rt.stepSeconds(1.0);
  EXPECT_EQ(none.shown(), "");
  EXPECT_EQ(none.paint->runningSequences(), 0u);
  EXPECT_EQ(none.log.count(engine::LogLevel::Warning), 1);
}

// One full turn is added or taken away before the limits of -20 and 80 apply: -370 becomes -10 and
// 400 becomes 40, both within range. 100 and -30 need no wrap and are cut to 80 and -20.
TEST(ShowcaseOrbit, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, expected;
  };
  for (const Case c : {Case{-370.0f, -10.0f}, Case{400.0f, 40.0f}, Case{100.0f, 80.0f},
                       Case{-30.0f, -20.0f}, Case{35.0f, 35.0f}}) {
    EXPECT_FLOAT_EQ(RotationAround_Object::ClampAngle(c.angle, -20.0f, 80.0f), c.expected)
        << c.angle;
  }
}

// A camera with the orbit component and a truck for it to look at. The platform is set before the
// component is added, so it is in place for the component's first frame, and the step at the end
// runs that frame before the test starts.
struct OrbitFixture {
  engine::Runtime rt;
  RotationAround_Object* orbit = nullptr;
  GameObject* target = nullptr;

  explicit OrbitFixture(engine::Platform platform, float rotationSpeed = 0.0f) {
    rt.app().platform = platform;
    target = &GameObject::create("Truck");
    target->transform().setPosition({5, 0, 5});
    GameObject& cam = GameObject::create("Camera");
    // The camera starts 10 above and 30 behind the truck, about 31.6 away, so the distance of 40
    // that a test finds later cannot come from this placement.
    cam.transform().setPosition({5, 10, -25});
    orbit = &cam.addComponent<RotationAround_Object>();
    orbit->target = target->transform();
    orbit->rotationSpeed = rotationSpeed;
    rt.step();
  }
  // Each event gets a frame of its own, so the component sees a press, a drag and a release one
  // after the other.
  void gui(engine::GuiEventType type, glm::vec2 at) {
    rt.input().queueGui({type, at, {0, 0}, 0});
    rt.step();
  }
  // Leaves the button down: no release is queued, so a test can go on feeding mouse axes or choose
  // where to let go.
  void drag(glm::vec2 from, glm::vec2 to) {
    gui(engine::GuiEventType::Press, from);
    gui(engine::GuiEventType::Drag, to);
  }
};

TEST(ShowcaseOrbit, StartLooksAtTheTargetFromTheOrbit) {
  OrbitFixture f(engine::Platform::Desktop);
  EXPECT_EQ(RotationAround_Object::instance.get(), f.orbit);
  const glm::vec3 toTarget = f.target->transform().position() - f.orbit->transform().position();
  EXPECT_NEAR(glm::length(toTarget), 40.0f, 1e-3f);
  // A dot product above 0.9999 allows less than one degree between the view direction and the
  // target.
  EXPECT_GT(glm::dot(glm::normalize(toTarget), f.orbit->transform().forward()), 0.9999f);
}

TEST(ShowcaseOrbit, MouseDragTurnsAndPitchStaysInItsLimits) {
  OrbitFixture f(engine::Platform::Desktop);
  f.drag({100, 100}, {300, 300});
  ASSERT_TRUE(RotationAround_Object::isDrag);
  // Read after the drag has begun, so the yaw from the opening events does not count towards the
  // expected turn.
  const float yaw = f.orbit->x;
  f.rt.input().setAxis("Mouse X", 1.0f);
  // A negative Mouse Y raises the pitch. Sixty frames of it run well into the upper limit, and the
  // limits are checked on each frame, not just at the end.
  f.rt.input().setAxis("Mouse Y", -3.0f);
  for (int i = 0; i < 60; ++i) {
    f.rt.step();
    EXPECT_GE(f.orbit->y, -20.0f);
    EXPECT_LE(f.orbit->y, 80.0f);
  }
  EXPECT_FLOAT_EQ(f.orbit->y, 80.0f);
  // Mouse yaw goes by frame and not by elapsed time: an axis of 1 adds 250 * 0.02 = 5 per frame,
  // so 300 over 60 frames.
  EXPECT_NEAR(f.orbit->x - yaw, 60 * 250.0f * 0.02f, 1e-2f);
  f.rt.input().setAxis("Mouse Y", 5.0f);
  f.rt.stepFrames(60);
  EXPECT_FLOAT_EQ(f.orbit->y, -20.0f);
}

// A release at (300, 103) moved 3 pixels vertically, so the drag stops at once. At (105, 105) both
// axes moved exactly 5, which is enough for it to follow on.
TEST(ShowcaseOrbit, ReleaseRules) {
  struct Case {
    glm::vec2 releaseAt;
    bool followsOn;
  };
  // Pressed at (100, 100): a swipe under 5 pixels on either axis stops at once.
  for (const Case c : {Case{{300, 103}, false}, Case{{102, 300}, false}, Case{{300, 300}, true},
                       Case{{105, 105}, true}}) {
    OrbitFixture f(engine::Platform::Desktop);
    f.drag({100, 100}, c.releaseAt);
    f.gui(engine::GuiEventType::Release, c.releaseAt);
    EXPECT_EQ(RotationAround_Object::isDrag, c.followsOn) << c.releaseAt.x << "," << c.releaseAt.y;
    // A drag that follows on is short: 0.05 s later the flag must be down in all four cases.
    f.rt.stepSeconds(0.05);
    EXPECT_FALSE(RotationAround_Object::isDrag);
  }
}

TEST(ShowcaseOrbit, AutoTurnFollowsRotationSpeedOnlyWithoutADrag) {
  OrbitFixture still(engine::Platform::Desktop, 0.0f);
  const float x0 = still.orbit->x;
  still.rt.stepFrames(30);
  EXPECT_FLOAT_EQ(still.orbit->x, x0);
  EXPECT_FLOAT_EQ(still.orbit->y, still.orbit->y);

  OrbitFixture turning(engine::Platform::Desktop, 2.0f);
  const float x1 = turning.orbit->x;
  turning.rt.stepFrames(30);
  // The automatic turn uses frame time, unlike the mouse drag: 2 * 30 frames * 1/60 s * 250 * 0.02
  // = 5.
  EXPECT_NEAR(turning.orbit->x - x1, 2.0f * 30 * (1.0f / 60.0f) * 250.0f * 0.02f, 1e-3f);
}

// Touch is read from finger positions, so a first frame is needed to record where the finger is
// before a movement can count.
TEST(ShowcaseOrbit, TouchDragOrbitsAndTwoFingersStopIt) {
  OrbitFixture f(engine::Platform::Android);
  f.rt.input().setTouch(0, {100, 100});
  f.rt.step();
  f.rt.input().setTouch(0, {110, 100});
  f.rt.step();  // drag begins: the finger moved 10 pixels this frame
  ASSERT_TRUE(RotationAround_Object::isDrag);
  const float x0 = f.orbit->x;
  f.rt.input().setTouch(0, {130, 100});
  f.rt.step();
  // From 110 to 130 is 20 pixels, and 20 * 250 * 0.008 gives a yaw of 40.
  EXPECT_NEAR(f.orbit->x - x0, 20 * 250.0f * 0.008f, 1e-3f);
  // The first finger stays down; it is the arrival of the second that ends the drag.
  f.rt.input().setTouch(1, {500, 500});
  f.rt.step();
  EXPECT_FALSE(RotationAround_Object::isDrag);
}

// The rotation speed is not zero, so the automatic turn would move the camera if it ran without a
// target.
TEST(ShowcaseOrbit, WithoutATargetNothingMoves) {
  engine::Runtime rt;
  GameObject& cam = GameObject::create("Camera");
  cam.transform().setPosition({1, 2, 3});
  auto& orbit = cam.addComponent<RotationAround_Object>();
  orbit.rotationSpeed = 1.0f;
  rt.stepFrames(10);
  EXPECT_EQ(cam.transform().position(), glm::vec3(1, 2, 3));
}

TEST(ShowcaseTyres, SpinAtTheirRateOnFrameTime) {
  engine::Runtime rt;
  GameObject& tyre = GameObject::create("Tyre");
  // The quarter turn about z makes the tyre's own y axis differ from the world's, so the test can
  // tell a local spin from a world one.
  tyre.transform().setLocalEulerAngles({0, 0, 90});
  const glm::quat start = tyre.transform().localRotation();
  tyre.addComponent<game::Rotate_GameobjctInput>().rotation = {0, 90, 0};
  stepGameTo(rt, 0.5);
  // Uses the time really reached, since stepping to 0.5 s may overshoot by part of a frame.
  const float turned = 90.0f * static_cast<float>(engine::Time::time());
  // Multiplying on the right applies the spin about the tyre's local axis.
  const glm::quat expected = start * glm::angleAxis(glm::radians(turned), glm::vec3(0, 1, 0));
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::abs(glm::dot(tyre.transform().localRotation(), expected)), 0.99999f);

  engine::Time::setTimeScale(0.0f);  // a paused game holds them
  const glm::quat held = tyre.transform().localRotation();
  rt.stepFrames(10);
  EXPECT_GT(std::abs(glm::dot(tyre.transform().localRotation(), held)), 0.999999f);
}

TEST(ShowcaseRotateCamera, MouseTurnsTheMainCameraAndKeepsItLevel) {
  engine::Runtime rt;
  GameObject& cam = GameObject::create("Main Camera");
  cam.setTag(engine::Camera::kMainCameraTag);
  cam.addComponent<engine::Camera>();
  // Starts with a roll of 30 degrees, which the first frame must remove while yaw is left to the
  // mouse.
  cam.transform().setEulerAngles({0, 20, 30});
  cam.addComponent<game::RotateCamera>();
  rt.step();
  EXPECT_NEAR(cam.transform().eulerAngles().z, 0.0f, 1e-3f);
  const float yaw = cam.transform().eulerAngles().y;
  rt.input().setAxis("Mouse X", 1.0f);
  rt.stepFrames(6);
  // Here the turn follows frame time: 80 degrees per second over six frames of 1/60 s is 8
  // degrees.
  EXPECT_NEAR(cam.transform().eulerAngles().y - yaw, 6 * 80.0f / 60.0f, 1e-2f);
  EXPECT_NEAR(cam.transform().eulerAngles().z, 0.0f, 1e-3f);
}

// Loads the real menu from the default content and follows it from the wired components to the two
// buttons. Its preferences live in a temporary folder, so the profile value set here stays out of
// other runs.
TEST(ShowcaseScene, TheMenuCarriesTheShowcaseShareButtonAndServices) {
  engine::Runtime rt;
  tumblo::test::TempDir dir{"tumblo-showcase"};
  rt.prefs().open(dir.path());
  engine::Prefs::setInt("Profilee", 1);  // a returning player lands on the title screen
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  // Copied out first because the content is moved into the assets on the next line, and the share
  // text is compared with it at the end.
  const std::string store = loaded.content->menu.storeAddress;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
  rt.scenes().loadNow(scenes::kMenuScene);
  rt.stepFrames(2);
  engine::Scene& menu = rt.scenes().activeScene();

  EXPECT_NE(RotationAround_Object::instance.get(), nullptr);
  // The orbit component must sit on the very object that the engine takes as its main camera.
  EXPECT_EQ(engine::Camera::main(),
            RotationAround_Object::instance->gameObject().getComponent<engine::Camera>());
  EXPECT_NE(game::InAppReview::Instance().get(), nullptr);
  auto* weather = menu.find("Environmnt")->getComponent<ManageAiTrailer>();
  ASSERT_NE(weather, nullptr);
  EXPECT_TRUE(weather->isInvoking(&ManageAiTrailer::RestartScene));
  auto* tyre = menu.find("Vehicles/Truck_Hauler/Tyre");
  ASSERT_NE(tyre, nullptr);
  const glm::quat before = tyre->transform().localRotation();
  rt.step();
  // A dot product below the threshold means that the tyre turned visibly within one frame.
  EXPECT_LT(std::abs(glm::dot(tyre->transform().localRotation(), before)), 0.99999f);

  std::string error;
  ASSERT_TRUE(engine::clickButton("ShareText", &error)) << error;
  rt.step();
  ASSERT_EQ(android::Bridge::instance().startedIntents().size(), 1u);
  EXPECT_EQ(android::Bridge::instance().startedIntents()[0].extra(android::kExtraText),
            "Get TUMBLO game from this link: " + store);

  // Starting the game must cancel the pending scene restart, or the menu could reload underneath
  // the player.
  ASSERT_TRUE(engine::clickButton("Main_Menu_Buttons:start", &error)) << error;
  EXPECT_FALSE(weather->isInvoking(&ManageAiTrailer::RestartScene));
}

}  // namespace
