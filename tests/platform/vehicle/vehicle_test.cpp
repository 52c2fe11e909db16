/*
 * Drives a built truck, and sometimes a trailer, through simulated physics and checks where it
 * ends up, how fast it went and which gear it chose. The fixture lays the ground, builds the truck
 * at the origin facing +z and lets it settle, so z() reads as distance driven and a negative value
 * as backing. Input comes from held keys, from the control canvas or from an Autopilot pointed at
 * the truck. Time passes only when a test steps the runtime, 60 steps to the second, so a loop
 * bound such as 60 * 25 means 25 simulated seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/control_canvas.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_builder.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_settings.h"

using engine::GameObject;
using vehicle::VehicleController;

namespace {

// Members are initialised before the constructor body runs, so the runtime already exists when the
// ground and the truck are created, although GameObject::create is not handed one.
class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    GameObject& g = GameObject::create("Ground");
    // The box is 1 m high and centred at -0.5, which puts its top face at y = 0.
    g.transform().setPosition({0.0f, -0.5f, 0.0f});
    g.addComponent<engine::BoxCollider>().setSize({600.0f, 1.0f, 600.0f});
    GameObject& root = GameObject::create("Truck");
    root.transform().setPosition({0.0f, 0.9f, 0.0f});
    truck = &vehicle::buildTruck(root, vehicle::TruckSpec{});
    // The settings are reached through a free function and not through `rt`, and one test below
    // switches them to Mobile, so each fixture sets the keyboard again.
    vehicle::settings().controllerType = vehicle::ControllerType::Keyboard;
    rt.stepSeconds(1.0);  // settle on the suspension
  }
  // A key stays down over all later steps until it is set to false; swapping pedals therefore
  // takes two calls.
  void hold(const std::string& key, bool down) { rt.input().setKey(key, down); }
  float z() const { return truck->transform().position().z; }

  engine::Runtime rt;
  VehicleController* truck = nullptr;
};

TEST_F(VehicleTest, WithTheEngineOffTheTruckStaysPut) {
  // The pedal is held throughout, so only the stopped engine can account for the truck staying
  // within 5 cm.
  hold("up", true);
  rt.stepSeconds(3.0);
  EXPECT_NEAR(z(), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(truck->engineRPM(), 0.0f);
}

TEST_F(VehicleTest, StartedItAcceleratesButNeverPassesItsTopSpeed) {
  truck->topSpeed = 30.0f;
  truck->startEngine();
  // Starting takes time: the truck reports that it is starting at once, and that it is running
  // only after the second stepped below.
  EXPECT_TRUE(truck->engineStarting());
  rt.stepSeconds(1.0);
  EXPECT_TRUE(truck->engineRunning);
  hold("up", true);
  float fastest = 0.0f;
  // The speed is sampled after every step because a brief overshoot would not show in a reading
  // taken at the end. With a top speed of 30 the peak has to fall between 27 and 30.5.
  for (int i = 0; i < 60 * 25; ++i) {
    rt.step();
    fastest = std::max(fastest, truck->speed());
  }
  EXPECT_GT(fastest, 27.0f);
  EXPECT_LT(fastest, 30.5f);
  EXPECT_GT(z(), 100.0f);
  EXPECT_GT(truck->currentGear, 0) << "the semi-automatic box shifted up";
}

TEST_F(VehicleTest, ReverseGearDrivesBackwards) {
  truck->engineRunning = true;
  // With the semi-automatic box off the pedals do not pick the gear, so reverse has to be asked
  // for by hand.
  truck->semiAutomaticGear = false;
  truck->startGearChange(-1);
  // The change is not immediate; half a second lets it finish before the gear is read.
  rt.stepSeconds(0.5);
  EXPECT_EQ(truck->currentGear, -1);
  hold("down", true);  // in reverse the back pedal drives
  rt.stepSeconds(4.0);
  EXPECT_LT(z(), -3.0f);
  // Speed is signed along the truck's forward direction, so driving backwards reads below zero.
  EXPECT_LT(truck->speed(), -2.0f);
}

TEST_F(VehicleTest, TheMobileSchemeSetterChangesTheShownControls) {
  // The canvas switches whole objects on and off, so each control is a bare object whose
  // activeSelf() can be read. They are assigned before the first step, which is when the scheme
  // takes effect.
  auto& canvas = GameObject::create("Canvas").addComponent<vehicle::ControlCanvas>();
  canvas.touchButtons = GameObject::create("Touch");
  canvas.gyro = GameObject::create("Gyro");
  canvas.steeringWheel = GameObject::create("Wheel");
  canvas.engineStart = GameObject::create("EngineStart");
  vehicle::settings().controllerType = vehicle::ControllerType::Mobile;
  // Scheme 2 shows the steering wheel and scheme 1 the gyro. The second half switches from one to
  // the other to show that the old control is hidden as well.
  vehicle::setMobileScheme(2);
  rt.step();
  EXPECT_TRUE(canvas.steeringWheel->activeSelf());
  EXPECT_FALSE(canvas.touchButtons->activeSelf());
  EXPECT_TRUE(canvas.engineStart->activeSelf());
  vehicle::setMobileScheme(1);
  // The start control is shown until the engine has been started from the canvas, then goes away;
  // the second stepped next leaves time for that.
  canvas.StartEngine();
  rt.stepSeconds(1.0);
  EXPECT_TRUE(canvas.gyro->activeSelf());
  EXPECT_FALSE(canvas.steeringWheel->activeSelf());
  EXPECT_FALSE(canvas.engineStart->activeSelf());
}

TEST_F(VehicleTest, TheAutopilotReachesAPointTwoHundredMetresAwayAndTheCameraFollows) {
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  // sqrt(60² + 190²) is about 199 m, with enough sideways offset that the truck must steer.
  pilot.setTarget({60.0f, 0.0f, 190.0f});
  GameObject& rig = GameObject::create("Rig");
  auto& camera = rig.addComponent<vehicle::VehicleCamera>();
  camera.targetVehicle = *truck;
  double seconds = 0.0;
  // Ends on arrival or after 60 simulated seconds, so a pilot that never arrives fails the check
  // below instead of hanging the test.
  while (!pilot.arrived() && seconds < 60.0) {
    rt.step();
    seconds += 1.0 / 60.0;
  }
  EXPECT_TRUE(pilot.arrived()) << "stopped at " << truck->transform().position().x << ", " << z();
  // A straight-line distance that includes height, hence the comparison with the hypotenuse of
  // tpsDistance and tpsHeight. The 2 m of slack covers the camera's lag.
  const float behind = glm::distance(rig.transform().position(), truck->transform().position());
  EXPECT_NEAR(behind, glm::length(glm::vec2(camera.tpsDistance, camera.tpsHeight)), 2.0f);
}

}  // namespace

namespace {

TEST_F(VehicleTest, ATrailerActivatedBehindTheTruckHitchesAndIsTowed) {
  GameObject& trailerObj = GameObject::create("Trailer");
  // Kept inactive until the collider, the body and the kingpin are all set, so the trailer does
  // not go live half configured.
  trailerObj.setActive(false);
  trailerObj.transform().setPosition({0.0f, 0.9f, -9.0f});
  trailerObj.addComponent<engine::BoxCollider>().setSize({2.4f, 1.5f, 9.0f});
  trailerObj.addComponent<engine::Rigidbody>().setMass(3000.0f);
  auto& trailer = trailerObj.addComponent<vehicle::Trailer>();
  // In the trailer's own space: with the trailer at z = -9 the pin lies at -9 + 5 = -4, at the
  // back of the truck. The gap of 9 m between the two origins is what the last check expects after
  // towing.
  trailer.kingpin = {0.0f, 0.0f, 5.0f};
  trailerObj.setActive(true);
  rt.stepFrames(3);  // it forms at the next physics step
  EXPECT_TRUE(trailer.hitched());
  truck->engineRunning = true;
  hold("up", true);
  rt.stepSeconds(6.0);
  EXPECT_GT(z(), 10.0f);
  // Towed along at the hitch distance, not left behind.
  EXPECT_NEAR(z() - trailerObj.transform().position().z, 9.0f, 1.0f);
}

}  // namespace

namespace {

// The semi-automatic box: the back pedal at a standstill selects reverse and
// drives backwards; while rolling it only brakes, and the mirror for forward.
TEST_F(VehicleTest, TheBackPedalAtAStandstillReversesWithTheSemiAutomaticBox) {
  truck->engineRunning = true;
  // The box is not switched on here; the test relies on it being the truck's default and stops if
  // that changes.
  ASSERT_TRUE(truck->semiAutomaticGear);
  hold("down", true);
  rt.stepSeconds(4.0);
  EXPECT_EQ(truck->currentGear, -1);
  EXPECT_LT(truck->speed(), -3.0f);
  EXPECT_LT(z(), -2.0f);
}

TEST_F(VehicleTest, RollingForwardTheBackPedalBrakesAndReverseWaitsForTheStop) {
  truck->engineRunning = true;
  hold("up", true);
  rt.stepSeconds(5.0);
  const float cruising = truck->speed();
  // Without real speed the braking half would prove nothing, so the test stops here if the truck
  // is slow.
  ASSERT_GT(cruising, 10.0f);
  hold("up", false);
  hold("down", true);
  float lowest = cruising;
  bool reversedWhileRolling = false;
  for (int i = 0; i < 60 * 8; ++i) {
    rt.step();
    // Reverse may engage just before the full stop: at 1.5 m/s it passes, at 2.5 m/s it counts as
    // a change while rolling.
    if (truck->currentGear < 0 && truck->speed() > 2.0f) reversedWhileRolling = true;
    lowest = std::min(lowest, truck->speed());
  }
  EXPECT_FALSE(reversedWhileRolling);
  EXPECT_EQ(truck->currentGear, -1);
  EXPECT_LT(lowest, -2.0f) << "after the stop the held back pedal backs up";
  // The mirror: rolling backwards the forward pedal brakes, then drives.
  hold("down", false);
  hold("up", true);
  bool forwardWhileRolling = false;
  float highest = truck->speed();
  for (int i = 0; i < 60 * 8; ++i) {
    rt.step();
    // Gear 0 is already a forward gear, so anything from 0 up counts here, with the same 2 m/s of
    // tolerance.
    if (truck->currentGear >= 0 && truck->speed() < -2.0f) forwardWhileRolling = true;
    highest = std::max(highest, truck->speed());
  }
  EXPECT_FALSE(forwardWhileRolling);
  EXPECT_GE(truck->currentGear, 0);
  EXPECT_GT(highest, 2.0f);
}

}  // namespace

namespace {

// A point close behind is backed up to, not looped round for.
TEST_F(VehicleTest, TheAutopilotBacksUpToAPointCloseBehind) {
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  pilot.setTarget({3.0f, 0.0f, -16.0f});
  bool backed = false;
  float turned = 0.0f;
  for (int i = 0; i < 60 * 30 && !pilot.arrived(); ++i) {
    rt.step();
    // Both must hold in the same step: the pilot means to reverse and the truck really moves
    // backwards.
    backed = backed || (pilot.reversing() && truck->speed() < -2.0f);
    // forward().z is the cosine of the angle to the starting direction, so 0.707 reads as 45
    // degrees to either side. Rounding can push it slightly past 1, where acos gives NaN, hence
    // the clamp.
    turned = std::max(turned, std::abs(glm::degrees(std::acos(std::clamp(truck->transform().forward().z, -1.0f, 1.0f)))));
  }
  EXPECT_TRUE(pilot.arrived()) << "at " << truck->transform().position().x << ", " << z();
  EXPECT_TRUE(backed);
  EXPECT_LT(turned, 45.0f) << "degrees the truck turned: it did not loop round";
}

// A standard trailer built with its kingpin just behind a truck at the
// origin, given a second of `rt` to hitch.
vehicle::Trailer& trailerBehindTheTruck(engine::Runtime& rt) {
  // Takes the runtime as a parameter because the bay test steps one of its own instead of the
  // fixture's.
  GameObject& t = GameObject::create("Trailer");
  t.setActive(false);
  vehicle::TrailerSpec spec;
  // The length cancels out: the trailer sits at -(5 + length / 2) and its pin length / 2 + 1 ahead
  // of that, so the pin is at z = -4 for a trailer of any length.
  spec.kingpin = {0.0f, 0.0f, spec.length * 0.5f + 1.0f};
  t.transform().setPosition({0.0f, 0.9f, -(5.0f + spec.length * 0.5f)});
  vehicle::Trailer& trailer = vehicle::buildTrailer(t, spec);
  t.setActive(true);
  rt.stepSeconds(1.0);
  return trailer;
}

TEST_F(VehicleTest, BackingWithATrailerTheAutopilotKeepsItStraight) {
  vehicle::Trailer& trailer = trailerBehindTheTruck(rt);
  ASSERT_TRUE(trailer.hitched());
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  pilot.setTarget({0.0f, 0.0f, -14.0f});
  float folded = 0.0f;
  for (int i = 0; i < 60 * 40 && !pilot.arrived(); ++i) {
    rt.step();
    // Keeps the worst fold of the whole manoeuvre, since a trailer that jackknifed and was pulled
    // straight again would look fine at the end.
    folded = std::max(folded, std::abs(trailer.articulation()));
  }
  EXPECT_TRUE(pilot.arrived()) << "at " << truck->transform().position().x << ", " << z();
  EXPECT_LT(folded, 20.0f) << "degrees the trailer folded";
}

// A bay off to one side and turned from the rig: the autopilot steers on the
// hitch angle until the trailer lies along the bay, centred in it.
TEST_F(VehicleTest, TheAutopilotBacksATrailerIntoABayOffToOneSide) {
  struct Case {
    glm::vec3 bay;
    // Degrees from +z, turning towards +x.
    float heading;
  };
  const Case kCases[] = {{{2.0f, 0.0f, -45.0f}, 0.0f}, {{-2.0f, 0.0f, -45.0f}, 5.0f}, {{0.5f, 0.0f, -40.0f}, -8.0f}};
  for (const Case& c : kCases) {
    // Each bay gets its own runtime, ground, truck and trailer, so no pose carries over from the
    // case before. The fixture's truck and `rt` take no part.
    engine::Runtime fresh;
    GameObject& g = GameObject::create("Ground");
    g.transform().setPosition({0.0f, -0.5f, 0.0f});
    g.addComponent<engine::BoxCollider>().setSize({600.0f, 1.0f, 600.0f});
    GameObject& root = GameObject::create("Truck");
    root.transform().setPosition({0.0f, 0.9f, 0.0f});
    VehicleController& rig = vehicle::buildTruck(root, vehicle::TruckSpec{});
    vehicle::Trailer& trailer = trailerBehindTheTruck(fresh);
    ASSERT_TRUE(trailer.hitched());
    auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
    pilot.vehicle = rig;
    pilot.backInto(c.bay, c.heading);
    for (int i = 0; i < 60 * 90 && !pilot.arrived(); ++i) fresh.step();
    const glm::vec3 at = trailer.transform().position();
    const float h = glm::radians(c.heading);
    // The bay's sideways axis, perpendicular to its heading (sin h, 0, cos h). The dot product
    // below keeps only the sideways error: for a bay at x = 2 and heading 0, a trailer at x = 2.4
    // is 0.4 m off however deep it stands.
    const glm::vec3 right(std::cos(h), 0.0f, -std::sin(h));
    const glm::vec3 f = trailer.transform().forward();
    // Wraps the difference into -180..180: a trailer at 179 degrees against a heading of -8 gives
    // 187, which becomes -173.
    const float turned = std::remainder(glm::degrees(std::atan2(f.x, f.z)) - c.heading, 360.0f);
    EXPECT_TRUE(pilot.arrived()) << "bay at " << c.bay.x << ": trailer at " << at.x << ", " << at.z;
    EXPECT_LT(std::abs(glm::dot(at - c.bay, right)), 0.6f) << "metres off the bay's axis, bay at " << c.bay.x;
    EXPECT_LT(std::abs(turned), 6.0f) << "degrees off the bay's heading, bay at " << c.bay.x;
    EXPECT_LT(std::abs(trailer.articulation()), 10.0f) << "folded, bay at " << c.bay.x;
  }
}

}  // namespace

namespace {

// A mover whose top speed cannot bring it to the stretch of the line the
// autopilot watches within the seconds it looks ahead is not foretold at
// all; one that could be is foretold from the first moment it could be
// there, one whose speed is not known from now, and a van standing on the
// line still holds the truck back.
TEST_F(VehicleTest, TheAutopilotForetellsOnlyTheMoversThatCanComeNear) {
  struct Case {
    const char* name;
    glm::vec3 at;
    float topSpeed;  // m/s; below 0: not given
    bool foretold;
    // The distance to the stretch divided by the top speed. From z = -119.5 to 4 is 123.5 m, 12.35
    // s at 10 m/s and inside the 14 s; from -150 it is 154 m, 15.4 s, so that mover is never
    // asked.
    float earliest;  // s: the first moment it is foretold at, about
  };
  // The truck stands at the origin facing +z; the stretch watched begins
  // at its bumper, 4 m ahead, and the look ahead is 14 s.
  const Case cases[] = {
      {"standing on the line ahead", {0.0f, 1.0f, 40.0f}, 0.0f, true, 0.0f},
      {"far behind and slow", {0.0f, 1.0f, -250.0f}, 5.0f, false, 0.0f},
      {"far behind and fast, but not enough to reach the stretch ahead", {0.0f, 1.0f, -150.0f}, 10.0f, false, 0.0f},
      {"far behind but fast enough to come near", {0.0f, 1.0f, -119.5f}, 10.0f, true, 12.4f},
      {"far off to the side, speed not given", {250.0f, 1.0f, 0.0f}, -1.0f, true, 0.0f},
  };
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  pilot.setTarget({0.0f, 0.0f, 190.0f});
  // Sized once and not grown afterwards: the callbacks below hold references to single elements,
  // which a reallocation would leave dangling.
  std::vector<int> asked(std::size(cases), 0);
  std::vector<float> earliest(std::size(cases), 1e9f);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    GameObject& van = GameObject::create("Van");
    van.transform().setPosition(cases[i].at);
    van.addComponent<engine::BoxCollider>().setSize({2.5f, 2.0f, 6.0f});
    auto& body = van.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    const glm::vec3 at = cases[i].at;
    // A negative value is passed on as an empty TopSpeed, meaning not known; 0 is a real speed,
    // that of a van that cannot move.
    const float speed = cases[i].topSpeed;
    pilot.giveWayTo(
        body,
        [at, &count = asked[i], &first = earliest[i]](std::span<const float> seconds, std::vector<glm::vec3>& out) {
          // Being called at all is what counts as foretold. The van stands still, so the answer is
          // the same position for every moment asked about.
          ++count;
          if (!seconds.empty()) first = std::min(first, seconds.front());
          out.assign(seconds.size(), at);
        },
        speed < 0.0f ? vehicle::Autopilot::TopSpeed{} : [speed] { return speed; });
  }
  bool heldBack = false;
  for (int i = 0; i < 60 * 3; ++i) {
    rt.step();
    // Remembered across steps, as the pilot need not be giving way at the last one.
    heldBack = heldBack || pilot.givingWay();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(asked[i] > 0, cases[i].foretold) << cases[i].name << ": asked " << asked[i] << " times";
    // For a mover never asked about, the entry still holds its 1e9 start value, so only foretold
    // ones are compared.
    if (cases[i].foretold) { EXPECT_NEAR(earliest[i], cases[i].earliest, 0.1f) << cases[i].name; }
  }
  EXPECT_TRUE(heldBack) << "the van on the line ahead held the truck back";
  EXPECT_LT(z(), 40.0f - 6.0f) << "it stopped short of the van";
}

}  // namespace
