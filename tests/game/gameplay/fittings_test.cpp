/*
 * Checks the fittings around the driving: level clock, brake, speed modes, control switch and
 * rewards, then weather, shadow, path follower, pushed prop and typed instructions. Tests on the
 * gameplay fixture call build() before they touch gm or the trucks, then add their own component
 * and move rt forward. The others make a bare Runtime and the few objects they need. Outcomes are
 * read from public fields, from which objects are shown, and from the event or error log. Waits
 * tend to end slightly past a due moment, so the order and length of the steps matter.
 */
#include "engine/look/render_settings.h"
#include "engine/ui/text.h"
#include "game/gameplay/AddForce.h"
#include "game/gameplay/Brake.h"
#include "game/gameplay/EditorPath.h"
#include "game/gameplay/ManageSeasons_Gameplay.h"
#include "game/gameplay/MovePathScript.h"
#include "game/gameplay/Shadow.h"
#include "game/gameplay/Timer.h"
#include "game/ui/AutoTypeText.h"
#include "gameplay_fixture.h"
#include "support/log_capture.h"

namespace gameplay_test {
namespace {

using engine::Rigidbody;

// 59.6 s is rounded to 60 first and then split into 1:00; splitting first would leave 0 minutes
// and 60 seconds.
TEST(TimerTest, FormatRoundsTheTotalBeforeSplittingMinutes) {
  const std::pair<float, const char*> cases[] = {
      {59.6f, "1:00"}, {75.0f, "1:15"}, {5.0f, "0:05"}, {600.0f, "10:00"}, {0.2f, "0:00"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(game::Timer::Format(seconds), text) << seconds;
}

using TimerLevelTest = GameplayFixture;

TEST_F(TimerLevelTest, RunningOutShowsTimeOverAndFailsOnce) {
  build();
  auto& label = GameObject::create("TimeText").addComponent<engine::Text>();
  auto& timer = GameObject::create("Timer").addComponent<game::Timer>();
  timer.totalTimeSec = 3.0f;
  timer.TimeText = label;
  rt.stepSeconds(1.0);
  // 3 s less 1 s leaves 2, shown as 0:02.
  EXPECT_EQ(label.text(), "0:02");
  label.setText("scribbled");  // written over between two frames of one second
  rt.step();
  EXPECT_EQ(label.text(), "0:02") << "the clock writes its time again";
  engine::Time::setTimeScale(0.0f);
  // Longer than the 2 s left, so a clock running on real time would have run out here.
  rt.stepSeconds(5.0);
  EXPECT_EQ(label.text(), "0:02") << "frozen while paused";
  engine::Time::setTimeScale(1.0f);
  // Carries the clock 0.2 s past its end.
  rt.stepSeconds(2.2);
  EXPECT_EQ(label.text(), "Time Over");
  EXPECT_TRUE(timer.TimeOver);
  EXPECT_TRUE(shown("Failed_Panel"));
  // Makes sure time is running, so that a repeated failure would have a whole second in which to
  // add another event.
  engine::Time::setTimeScale(1.0f);
  rt.stepSeconds(1.0);
  int failures = 0;
  // The comparison adds 1 for each matching event and 0 for the rest.
  for (const auto& e : events()) failures += e == "LEVEL_FAILED_FUNCTION_CALLED";
  EXPECT_EQ(failures, 1);
}

TEST_F(TimerLevelTest, ANonPositiveLimitFailsOnTheFirstFrameEvenWithoutTicking) {
  build();
  auto& timer = GameObject::create("Timer").addComponent<game::Timer>();
  timer.totalTimeSec = 0.0f;
  rt.step();
  // The flag is static, shared by all timers. A limit of zero must count as over even with the
  // clock stopped.
  game::Timer::TimeTicking = false;
  rt.step();
  EXPECT_TRUE(timer.TimeOver);
  EXPECT_TRUE(shown("Failed_Panel"));
}

using VehicleBrakeTest = GameplayFixture;

TEST_F(VehicleBrakeTest, EachPressReturnsToNormalTwoSecondsLaterAndReleaseAtOnce) {
  build();
  auto& brake = GameObject::create("Brake").addComponent<game::Brake>();
  Rigidbody& body = *gm->Vehicle_Selected->getComponent<Rigidbody>();
  // Differs from the 0.05 expected later, which shows that the return writes a fixed value and
  // does not restore the drag from before the press.
  body.setDrag(0.01f);
  brake.brake_down();
  EXPECT_FLOAT_EQ(body.drag(), 5.0f);
  EXPECT_FLOAT_EQ(body.angularDrag(), 5.0f);
  rt.stepSeconds(1.0);
  brake.brake_down();  // a second press, 1 s later
  // Now 2.05 s after the first press and 1.05 s after the second. The first return has come on
  // time, so a later press doesn't put it off.
  rt.stepSeconds(1.05);
  EXPECT_FLOAT_EQ(body.drag(), 0.05f) << "the first press's return";
  EXPECT_FLOAT_EQ(body.angularDrag(), 0.1f);
  // Raised by hand, because the drag is already back to 0.05 and the second return, due at 3 s,
  // could not be seen otherwise.
  body.setDrag(5.0f);
  rt.stepSeconds(1.0);
  EXPECT_FLOAT_EQ(body.drag(), 0.05f) << "the second press's own return";
  brake.brake_down();
  // No frame runs between press, release and check, so the release must act at once.
  brake.brake_up();
  EXPECT_FLOAT_EQ(body.drag(), 0.05f);
}

using VehicleFittingTest = GameplayFixture;

TEST_F(VehicleFittingTest, TheCameraFollowsTheTruckFittingAndTrailerTrucksAreCapped) {
  build({.vehicle = 1});
  rt.step();
  auto* rig = gm->Drive_camera->getComponent<vehicle::VehicleCamera>();
  EXPECT_FLOAT_EQ(rig->tpsDistance, 8.0f);
  EXPECT_FLOAT_EQ(rig->tpsHeight, 3.0f);
  EXPECT_FLOAT_EQ(trucks[1]->getComponent<vehicle::VehicleController>()->topSpeed, 30.0f);
}

// The last two fields are what the controller must hold after the mode chosen by on has been
// applied to that vehicle.
struct CruiseCase {
  int vehicle;  // truck 1 carries the trailer flag
  bool on;
  float rpm;
  float top;
};
// googletest finds this by its name and argument type and uses it to print the parameter, in place
// of the raw bytes.
void PrintTo(const CruiseCase& c, std::ostream* os) {
  *os << "truck" << c.vehicle << (c.on ? "_on" : "_off");
}

class VehicleCruiseTest : public GameplayFixture,
                          public ::testing::WithParamInterface<CruiseCase> {};

TEST_P(VehicleCruiseTest, SpeedModesWriteTheirTable) {
  const CruiseCase c = GetParam();
  build({.vehicle = c.vehicle});
  // Pressed twice, so a mode that added to the old values instead of writing fixed ones would miss
  // the expected numbers.
  for (int press = 0; press < 2; ++press) (c.on ? gm->CruisControl() : gm->CruisControlOff());
  auto* controller = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  EXPECT_EQ(controller->wheelDrive, vehicle::DriveWheels::All);
  EXPECT_FLOAT_EQ(controller->maxEngineRPM, c.rpm);
  EXPECT_FLOAT_EQ(controller->topSpeed, c.top);
}

// The engine limit depends on the mode alone, 7000 on and 4000 off. The top speed depends on the
// truck too: 45 and 30 for the one with the trailer flag, 20 and 15 for the other.
INSTANTIATE_TEST_SUITE_P(Modes, VehicleCruiseTest,
                         ::testing::Values(CruiseCase{1, true, 7000, 45},
                                           CruiseCase{0, true, 7000, 20},
                                           CruiseCase{1, false, 4000, 30},
                                           CruiseCase{0, false, 4000, 15}));

TEST_F(VehicleFittingTest, TheControlSwitchCyclesWheelGyroButtons) {
  build();
  std::vector<vehicle::MobileScheme> seen;
  // Four presses for three schemes, so the last one shows the cycle coming round to the wheel.
  for (int i = 0; i < 4; ++i) {
    gm->Control_Change_GP();
    seen.push_back(vehicle::settings().mobileScheme);
  }
  using S = vehicle::MobileScheme;
  EXPECT_EQ(seen, (std::vector<S>{S::SteeringWheel, S::Gyro, S::TouchButtons, S::SteeringWheel}));
  EXPECT_EQ(events().back(), "USER_CLICKED_CONTROL_CHANGE_GAMEPLAY_BUTTON");
}

TEST_F(VehicleFittingTest, RewardsSwapTheLockedFormsAndAdsAreSkippedWithoutAFacade) {
  build();
  gm->RewardAdShowLHORN1();  // no facade: nothing changes
  EXPECT_TRUE(shown("Horn1btnAD"));
  using P = game::GameplayProbe;
  // The reward handlers are called directly through the probe, without an advert. Each must show
  // the plain button and hide its partner, whose name ends in AD.
  const std::pair<void (*)(game::Game_Manager&), const char*> rewards[] = {
      {P::horn1, "Horn1btn"},
      {P::horn2, "Horn2btn"},
      {P::control, "Controlbtn"},
      {P::music, "MusicChngebtn"}};
  for (const auto& [reward, name] : rewards) {
    reward(*gm);
    EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown(std::string(name) + "AD")) << name;
  }
}

TEST(SeasonsTest, TheWeatherStepsEveryIntervalAndStaysSunny) {
  engine::Runtime rt;
  GameObject& holder = GameObject::create("Seasons");
  // Inactive until the skies, particles and interval are set, so the component starts with all of
  // them in place.
  holder.setActive(false);
  auto& seasons = holder.addComponent<game::ManageSeasons_Gameplay>();
  const char* names[] = {"rain", "sunny", "snow", "evening", "night"};
  // Pointers to the component's own fields, in the same order as the names, so the loop fills each
  // sky with a material bearing its name.
  std::shared_ptr<engine::Material>* skies[] = {&seasons.SkyBoxRain, &seasons.SkyBoxSunny,
                                                &seasons.SkyBoxSnow, &seasons.SkyBoxEvening,
                                                &seasons.SkyBoxNight};
  for (int i = 0; i < 5; ++i) *skies[i] = std::make_shared<engine::Material>(names[i]);
  seasons.RainParticles = GameObject::create("Rain");
  seasons.SnowParticles = GameObject::create("Snow");
  seasons.NightParticles = GameObject::create("Night");
  seasons.ChangeSeasonTime = 10.0f;
  holder.setActive(true);
  struct Step {
    const char* sky;
    bool rain, snow, night;
  };
  // As built: all three layers on; rain leaves snow and night as they were.
  const Step steps[] = {{"rain", true, true, true},       {"snow", false, true, false},
                        {"evening", false, false, false}, {"night", false, false, true},
                        {"sunny", false, false, false},   {"sunny", false, false, false}};
  // A small head start that puts each check just after a change: 10.05 s, 20.05 s and so on up to
  // 60.05 s. The last one shows that sunny is held.
  rt.stepSeconds(0.05);
  for (const Step& s : steps) {
    rt.stepSeconds(10.0);
    ASSERT_NE(engine::RenderSettings::skybox(), nullptr);
    EXPECT_EQ(engine::RenderSettings::skybox()->name(), s.sky);
    EXPECT_EQ(seasons.RainParticles->activeSelf(), s.rain) << s.sky;
    EXPECT_EQ(seasons.SnowParticles->activeSelf(), s.snow) << s.sky;
    EXPECT_EQ(seasons.NightParticles->activeSelf(), s.night) << s.sky;
  }
}

TEST(PropsTest, TheShadowFollowsTheHeadingOnlyAndStaysFlat) {
  engine::Runtime rt;
  GameObject& target = GameObject::create("Truck");
  GameObject& shadowObject = GameObject::create("Shadow", &target.transform());
  auto& shadow = shadowObject.addComponent<game::Shadow>();
  shadow.target = target.transform();
  shadow.offset = 0.1f;
  rt.step();
  // The first frame takes the shadow off its parent; left there, it would inherit the truck's
  // pitch and roll.
  EXPECT_EQ(shadowObject.transform().parent(), nullptr);
  target.transform().setPosition({4, 2, 7});
  target.transform().setEulerAngles({20, 70, 15});
  rt.step();
  // The height is the target's 2 plus the offset of 0.1.
  EXPECT_NEAR(glm::distance(shadowObject.transform().position(), glm::vec3(4, 2.1f, 7)), 0.0f,
              1e-4f);
  const glm::vec3 up = shadowObject.transform().up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "no roll or pitch";
  const glm::vec3 f = shadowObject.transform().forward();
  const glm::vec3 tf = target.transform().forward();
  // Compares the headings on the ground plane, leaving out the height part that the target's pitch
  // adds. A dot product over 0.99 allows about 8 degrees.
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(tf.x, tf.z))),
            0.99f);
}

TEST(PropsTest, ThePathFollowerWrapsAndAnEmptyPathLogsOnce) {
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  GameObject& root = GameObject::create("Path");
  for (glm::vec3 p : {glm::vec3(0, 0, 5), glm::vec3(5, 0, 5)}) {
    GameObject::create("Waypoint", &root.transform()).transform().setPosition(p);
  }
  auto& path = root.addComponent<game::EditorPath>();
  // Called by hand to fill path_objs from the child waypoints before the follower uses the path.
  path.OnDrawGizmos();
  ASSERT_EQ(path.path_objs.size(), 2u);
  auto& van = GameObject::create("Van").addComponent<game::MovePathScript>();
  van.PathFollow = path;
  van.speed = 10.0f;
  int wraps = 0;
  int last = 0;
  for (int i = 0; i < 600; ++i) {
    rt.step();
    // The index falls only when the follower goes from the last waypoint back to the first, so
    // each drop is one finished round.
    if (van.currentWayPointID < last) ++wraps;
    last = van.currentWayPointID;
  }
  EXPECT_GE(wraps, 3);
  // The waypoints reach x = 5 at most, so the van may not have run on past them.
  EXPECT_LT(van.transform().position().x, 6.0f);
  // This one has no path. Five frames must log a single error and leave it at the origin.
  auto& idle = GameObject::create("Idle").addComponent<game::MovePathScript>();
  rt.stepFrames(5);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(idle.transform().position(), glm::vec3(0.0f));
}

TEST(PropsTest, APushedPropKeepsBeingPushed) {
  engine::Runtime rt;
  GameObject& box = GameObject::create("Prop");
  box.addComponent<engine::BoxCollider>();
  auto& body = box.addComponent<Rigidbody>();
  // Gravity is off, so the prop doesn't fall while its speed along z is measured.
  body.setUseGravity(false);
  auto& push = box.addComponent<game::AddForce>();
  rt.step();
  GameObject& truck = GameObject::create("Truck");
  engine::Collision hit;
  hit.gameObject = &truck;
  push.onCollisionEnter(hit);
  EXPECT_FALSE(push.IsAddForce) << "only the player's truck pushes";
  truck.setTag("Player");
  // Two hits in a row must leave the push on, so a second contact doesn't toggle it off.
  push.onCollisionEnter(hit);
  push.onCollisionEnter(hit);
  // No further collision is reported in this second, so the speed has to come from a push that
  // goes on by itself.
  rt.stepSeconds(1.0);
  EXPECT_TRUE(push.IsAddForce);
  EXPECT_GT(body.velocity().z, 1.0f);
}

TEST(AutoTypeTest, TypesOneLetterPerStepAndClearsWhenHidden) {
  engine::Runtime rt;
  // Picks the entry of Instructions to type: index 1, the ten letters, and not "zero".
  game::Main_Menu::levelNum = 1;
  GameObject& panel = GameObject::create("Panel");
  panel.setActive(false);
  GameObject& label = GameObject::create("Text", &panel.transform());
  auto& text = label.addComponent<engine::Text>();
  auto& source = label.addComponent<engine::AudioSource>();
  auto& typer = label.addComponent<game::AutoTypeText>();
  typer.Instructions = {"zero", "abcdefghij"};
  typer.IsSoundPlay = true;
  typer.typing = source;
  typer.Typing_Sound = engine::AudioClip::make("Typing", 5.0);
  panel.setActive(true);
  // On activation the label holds the whole text; the first frame then clears it and the typing
  // and its sound begin.
  EXPECT_EQ(text.text(), "abcdefghij");
  rt.step();
  EXPECT_EQ(text.text(), "");
  EXPECT_TRUE(source.isPlaying());
  // Five letters in 0.5 s means 0.1 s a letter. All ten are there after 1 s, checked at 1.05 s,
  // when the sound must have stopped too.
  rt.stepSeconds(0.5);
  EXPECT_EQ(text.text().size(), 5u);
  rt.stepSeconds(0.55);
  EXPECT_EQ(text.text(), "abcdefghij");
  EXPECT_FALSE(source.isPlaying());
  panel.setActive(false);
  EXPECT_EQ(text.text(), "");
  panel.setActive(true);
  // Long enough for all ten letters, had the typing started again.
  rt.stepSeconds(1.0);
  EXPECT_EQ(text.text(), "") << "showing it again does not retype";
}

}  // namespace
}  // namespace gameplay_test
