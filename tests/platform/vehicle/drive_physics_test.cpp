// How the trucks drive: coasting, the trailer on its fifth wheel, a
// jackknife, a trailer that steers the other way when backed, and the pair
// parked on a slope and pulling away up it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/drive_input.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_builder.h"

using engine::GameObject;
using vehicle::VehicleController;

namespace {

struct Pedals : vehicle::InputSource {
  vehicle::DriveInput in;
  vehicle::DriveInput read() override { return in; }
};

class DrivePhysicsTest : public ::testing::Test {
 protected:
  // The truck on ground tilted by `tilt` (about the world's origin), turned
  // `heading` degrees on it from the ground's +Z; its trailer coupled
  // behind, the kingpin at the truck's back end, the box a metre behind it.
  void build(bool withTrailer, float topSpeed = 80.0f, const glm::quat& tilt = glm::quat(1, 0, 0, 0),
             float heading = 0.0f) {
    GameObject& g = GameObject::create("Ground");
    g.transform().setPositionAndRotation(tilt * glm::vec3(0.0f, -0.5f, 0.0f), tilt);
    g.addComponent<engine::BoxCollider>().setSize({800.0f, 1.0f, 800.0f});
    const glm::quat pose = tilt * glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    GameObject& root = GameObject::create("Truck");
    root.transform().setPositionAndRotation(tilt * glm::vec3(0.0f, 0.9f, -300.0f), pose);
    vehicle::TruckSpec spec;
    spec.topSpeed = topSpeed;
    truck = &vehicle::buildTruck(root, spec);
    truck->engineRunning = true;
    truck->setInputSource(&pedals);
    if (withTrailer) {
      GameObject& t = GameObject::create("Trailer");
      t.setActive(false);
      vehicle::TrailerSpec ts;
      ts.kingpin = {0.0f, 0.0f, ts.length * 0.5f + 1.0f};
      t.transform().setPositionAndRotation(
          root.transform().position() + pose * glm::vec3(0, 0, -(4.0f + 1.0f + ts.length * 0.5f)), pose);
      trailer = &vehicle::buildTrailer(t, ts);
      t.setActive(true);
    }
    rt.stepSeconds(1.5);  // settled on the springs, the hitch formed
  }

  // Steps until the truck reaches `kmh` forward (or 60 s pass).
  void speedUpTo(float kmh) {
    pedals.in = {};
    pedals.in.throttle = 1.0f;
    for (int i = 0; i < 60 * 60 && truck->speed() < kmh; ++i) rt.step();
    ASSERT_GE(truck->speed(), kmh);
  }

  // The kingpin, in the world, as the trailer and as the truck carry it.
  glm::vec3 kingpinOnTrailer() const { return trailer->transform().transformPoint(trailer->kingpin); }

  engine::Runtime rt;
  Pedals pedals;
  VehicleController* truck = nullptr;
  vehicle::Trailer* trailer = nullptr;
};

TEST_F(DrivePhysicsTest, LiftingOffAt30KmhSlowsTheTruckTheWayAnEngineBrakeDoes) {
  build(false);
  speedUpTo(30.0f);
  pedals.in = {};
  rt.stepSeconds(5.0);
  // Engine braking, rolling resistance and air: a clear slowdown, far
  // from the stop a brake would make.
  const float mean = (30.0f - truck->speed()) / 3.6f / 5.0f;
  EXPECT_GT(mean, 0.25f) << "m/s²; at " << truck->speed() << " km/h";
  EXPECT_LT(mean, 1.5f) << "m/s²; at " << truck->speed() << " km/h";
  EXPECT_GE(truck->currentGear, 0);
}

TEST_F(DrivePhysicsTest, TheServiceBrakeStopsALoadedTruckAtFourToSixMetresPerSecondSquared) {
  build(true);
  speedUpTo(40.0f);
  const float v0 = truck->speed() / 3.6f;
  const glm::vec3 from = truck->transform().position();
  pedals.in = {};
  pedals.in.brake = 1.0f;
  for (int i = 0; i < 60 * 20 && truck->speed() > 0.2f; ++i) rt.step();
  const float d = glm::distance(from, truck->transform().position());
  const float decel = v0 * v0 / (2.0f * d);
  EXPECT_GT(decel, 4.0f) << d << " m";
  EXPECT_LT(decel, 6.0f) << d << " m";
}

TEST_F(DrivePhysicsTest, AtFullLockTheTrailerSwingsOnAHitchThatHoldsItsPlace) {
  build(true);
  ASSERT_TRUE(trailer->hitched());
  // Where the kingpin sits on the truck when coupled.
  const glm::vec3 onTruck = truck->transform().inverseTransformPoint(kingpinOnTrailer());
  pedals.in.throttle = 0.5f;
  pedals.in.steer = 1.0f;
  truck->topSpeed = 12.0f;
  float most = 0.0f;
  float widestGap = 0.0f;
  for (int i = 0; i < 60 * 20; ++i) {
    rt.step();
    most = std::max(most, std::abs(trailer->articulation()));
    widestGap = std::max(widestGap,
                         glm::distance(kingpinOnTrailer(), truck->transform().transformPoint(onTruck)));
  }
  EXPECT_GT(most, 35.0f) << "degrees the trailer swung";
  EXPECT_LE(most, 82.0f) << "the fifth wheel stops the swing";
  EXPECT_LT(widestGap, 0.1f) << "metres the kingpin drifted on the truck";
  EXPECT_GT(trailer->transform().up().y, 0.95f) << "a slow turn keeps the trailer on its wheels";
}

TEST_F(DrivePhysicsTest, FullLockAndTheHandbrakeAtSpeedJackknifeTheCombination) {
  build(true, 70.0f);
  speedUpTo(60.0f);
  pedals.in = {};
  pedals.in.steer = 1.0f;
  pedals.in.handbrake = true;
  float most = 0.0f;
  for (int i = 0; i < 60 * 5; ++i) {
    rt.step();
    most = std::max(most, std::abs(trailer->articulation()));
  }
  EXPECT_GT(most, 60.0f) << "degrees between truck and trailer";
}

struct TightTurn {
  float kmh;
  bool tips;
};

class TightTurnTest : public DrivePhysicsTest, public ::testing::WithParamInterface<TightTurn> {};

// Anti-roll keeps a truck at legal speed on its wheels in the tightest
// turn; thrown into it at 70 km/h it goes over.
TEST_P(TightTurnTest, FullLockTipsTheTruckOnlyAtHighSpeed) {
  const TightTurn c = GetParam();
  build(false, c.kmh + 2.0f);
  speedUpTo(c.kmh);
  pedals.in.steer = 1.0f;
  float lowestUp = 1.0f;
  float lean = 0.0f;
  for (int i = 0; i < 60 * 5; ++i) {
    rt.step();
    lowestUp = std::min(lowestUp, truck->transform().up().y);
    lean = std::max(lean, std::abs(truck->bodyRoll()));
  }
  if (c.tips) {
    EXPECT_LT(lowestUp, 0.3f) << "stayed on its wheels";
  } else {
    EXPECT_GT(lowestUp, 0.9f) << "tipped at legal speed";
  }
  EXPECT_GT(lean, 1.0f) << "degrees the cab leaned in the turn";
}

INSTANTIATE_TEST_SUITE_P(Speeds, TightTurnTest,
                         ::testing::Values(TightTurn{30.0f, false}, TightTurn{70.0f, true}));

TEST_F(DrivePhysicsTest, BackingUpTheTrailerSwingsAgainstTheSteering) {
  build(true);
  pedals.in.throttle = 0.4f;
  pedals.in.steer = 1.0f;
  truck->topSpeed = 10.0f;
  rt.stepSeconds(4.0);
  const float forward = trailer->articulation();
  // Straighten out, stop, then back up with the same steering.
  pedals.in.steer = 0.0f;
  rt.stepSeconds(12.0);
  pedals.in = {};
  pedals.in.handbrake = true;
  rt.stepSeconds(3.0);
  const float straight = trailer->articulation();
  pedals.in = {};
  pedals.in.brake = 0.5f;  // the back pedal: reverse at a standstill
  pedals.in.steer = 1.0f;
  rt.stepSeconds(5.0);
  ASSERT_EQ(truck->currentGear, -1);
  const float backing = trailer->articulation() - straight;
  EXPECT_LT(forward * backing, 0.0f) << "forward " << forward << ", backing " << backing;
  EXPECT_GT(std::abs(backing), 5.0f);
}

struct Slope {
  float grade;    // rise over run
  float heading;  // degrees from straight up the slope
};

class ParkedSlopeTest : public DrivePhysicsTest, public ::testing::WithParamInterface<Slope> {
 protected:
  // The ground rises along its +Z.
  void buildOnSlope() {
    const glm::quat tilt = glm::angleAxis(-pitch(), glm::vec3(1, 0, 0));
    build(true, 80.0f, tilt, GetParam().heading);
  }
  static float pitch() { return std::atan(GetParam().grade); }
  // Metres from `from` to `to` up the slope.
  static float rise(const glm::vec3& from, const glm::vec3& to) {
    return glm::dot(to - from, glm::vec3(0.0f, std::sin(pitch()), std::cos(pitch())));
  }
};

// On the handbrake with the engine idling, the truck and its trailer stand
// where they stopped: they creep neither up, down nor across the slope.
TEST_P(ParkedSlopeTest, OnTheHandbrakeTheCoupledTruckStays) {
  pedals.in.handbrake = true;
  buildOnSlope();
  ASSERT_TRUE(trailer->hitched());
  ASSERT_TRUE(truck->engineRunning);
  rt.stepSeconds(1.5);
  const glm::vec3 truckFrom = truck->transform().position();
  const glm::vec3 trailerFrom = trailer->transform().position();
  rt.stepSeconds(30.0);
  const glm::vec3 truckTo = truck->transform().position();
  const glm::vec3 trailerTo = trailer->transform().position();
  EXPECT_LT(glm::distance(truckFrom, truckTo), 0.03f) << "metres the truck moved, " << rise(truckFrom, truckTo) << " up";
  EXPECT_LT(glm::distance(trailerFrom, trailerTo), 0.03f)
      << "metres the trailer moved, " << rise(trailerFrom, trailerTo) << " up";
}

// The truck gone, the trailer left on the slope stands on its spring brakes.
TEST_P(ParkedSlopeTest, UncoupledTheTrailerStandsOnItsSpringBrakes) {
  pedals.in.handbrake = true;
  buildOnSlope();
  truck->gameObject().setActive(false);
  rt.stepSeconds(3.0);  // its nose down on the ground
  ASSERT_FALSE(trailer->hitched());
  const glm::vec3 from = trailer->transform().position();
  rt.stepSeconds(30.0);
  const glm::vec3 to = trailer->transform().position();
  EXPECT_LT(glm::distance(from, to), 0.03f) << "metres the trailer moved, " << rise(from, to) << " up";
}

INSTANTIATE_TEST_SUITE_P(Grades, ParkedSlopeTest,
                         ::testing::Values(Slope{0.0f, 0.0f}, Slope{0.05f, 0.0f}, Slope{0.075f, 0.0f},
                                           Slope{0.10f, 0.0f}, Slope{0.05f, 180.0f}, Slope{0.075f, 180.0f},
                                           Slope{0.10f, 180.0f}, Slope{0.075f, 90.0f}, Slope{0.10f, -90.0f}),
                         [](const auto& info) {
                           const float h = info.param.heading;
                           return std::to_string(static_cast<int>(info.param.grade * 1000.0f)) + "Permille" +
                                  (h == 0.0f ? "FacingUp" : h == 180.0f ? "FacingDown" : h > 0.0f ? "AcrossRight" : "AcrossLeft");
                         });

// Up the slope from the handbrake: let off and full gas at once, the rig
// pulls away without running back, its trailer's spring brakes let go.
class HillStartTest : public ParkedSlopeTest {
 protected:
  // Steps for `seconds`; how far up the slope from `from` the truck was at
  // its lowest meanwhile (negative when it ran back).
  float lowestOver(double seconds, const glm::vec3& from) {
    float least = 0.0f;
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      rt.step();
      least = std::min(least, rise(from, truck->transform().position()));
    }
    return least;
  }
};

TEST_P(HillStartTest, FromTheHandbrakeTheGasPullsTheRigUpWithoutRollingBack) {
  pedals.in.handbrake = true;
  buildOnSlope();
  rt.stepSeconds(1.5);
  const glm::vec3 from = truck->transform().position();
  pedals.in = {};
  pedals.in.throttle = 1.0f;
  EXPECT_GT(lowestOver(6.0, from), -0.05f) << "metres the rig ran back";
  EXPECT_GT(rise(from, truck->transform().position()), 20.0f) << "metres climbed in 6 s";
  EXPECT_GT(rise(from, trailer->transform().position()), 20.0f) << "the trailer came along";
}

// The autopilot gives way on the hill to a van standing across its road:
// it stops short, holds on the handbrake while it waits, and drives on up
// once the road is clear.
TEST_P(HillStartTest, TheAutopilotWaitsOnTheHillAndDrivesOnWhenTheRoadClears) {
  buildOnSlope();
  ASSERT_TRUE(trailer->hitched());
  const glm::quat tilt = glm::angleAxis(-pitch(), glm::vec3(1, 0, 0));
  GameObject& van = GameObject::create("Van");
  van.transform().setPositionAndRotation(tilt * glm::vec3(0.0f, 1.0f, -250.0f), tilt);
  van.addComponent<engine::BoxCollider>().setSize({6.0f, 2.0f, 2.5f});
  auto& vanBody = van.addComponent<engine::Rigidbody>();
  vanBody.setIsKinematic(true);
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  pilot.cruiseSpeed = 20.0f;
  pilot.setTarget(tilt * glm::vec3(0.0f, 0.9f, -100.0f));
  const glm::vec3 vanAt = van.transform().position();
  pilot.giveWayTo(vanBody, [vanAt](std::span<const float> seconds, std::vector<glm::vec3>& out) {
    out.assign(seconds.size(), vanAt);
  });
  // Pulls away, then stops short of the van.
  for (int i = 0; i < 60 * 10 && truck->speed() < 5.0f; ++i) rt.step();
  ASSERT_GE(truck->speed(), 5.0f) << "km/h: it never set off";
  for (int i = 0; i < 60 * 20 && !(pilot.givingWay() && std::abs(truck->speed()) < 0.1f); ++i) rt.step();
  ASSERT_TRUE(pilot.givingWay());
  rt.stepSeconds(1.0);
  const glm::vec3 waitedAt = truck->transform().position();
  EXPECT_LT(rise(waitedAt, vanAt), 30.0f) << "waited far short of the van";
  EXPECT_GT(rise(waitedAt, vanAt), 5.0f) << "ran up to the van";
  rt.stepSeconds(10.0);
  EXPECT_LT(glm::distance(truck->transform().position(), waitedAt), 0.03f) << "metres it crept while waiting";
  EXPECT_TRUE(truck->lastInput().handbrake);
  // The van goes; the rig sets off uphill without running back.
  van.setActive(false);
  EXPECT_GT(lowestOver(10.0, waitedAt), -0.05f) << "metres it ran back setting off";
  EXPECT_GT(rise(waitedAt, truck->transform().position()), 15.0f) << "metres it drove on";
}

INSTANTIATE_TEST_SUITE_P(Grades, HillStartTest, ::testing::Values(Slope{0.05f, 0.0f}, Slope{0.10f, 0.0f}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.grade * 1000.0f)) + "Permille";
                         });

}  // namespace
