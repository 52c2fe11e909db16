/*
 * Plays a short cut scene on a fixed quarter-second clock and checks where the camera is, what
 * state the director is in and how often it raises stopped. The fixture binds a camera track to a
 * director on an inactive object; activating that object starts playback, and each runtime step
 * moves the time on and poses the camera. A listener counts stops, which every test using the
 * count expects to rise once per playback, however it ends. The last test samples tracks directly,
 * without a director, to check key order, clamping and the two interpolations.
 */
#include "platform/timeline/playable_director.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "support/log_capture.h"

using engine::GameObject;
using timeline::Interpolation;
using timeline::PlayableDirector;
using timeline::PlayState;

namespace {

engine::RuntimeOptions quarterSecondFrames() {
  engine::RuntimeOptions o;
  o.frameStep = 0.25;  // exact in binary, so the cut scene ends on a known frame
  return o;
}

// A 2-second cut scene flying a camera through three keys, waiting inactive
// like a level's intro until the level start activates it.
class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest() {
    // The component was added while the object was still active, so it is put to rest here, before
    // the counting listener is attached.
    cutScene.setActive(false);
    // The fixture's first track, hence "track 0" in the log message checked further down. Each key
    // holds a time in seconds, a position and Euler angles in degrees.
    director.addTransformTrack(camera.transform(), Interpolation::Linear)
        .addKey(0.0, {0, 10, -20}, glm::vec3(20, 0, 0))
        .addKey(1.0, {10, 8, 0}, glm::vec3(10, 90, 0))
        .addKey(2.0, {0, 5, 20}, glm::vec3(0, 180, 0));
    director.stopped.push_back([this](PlayableDirector& d) {
      EXPECT_EQ(&d, &director);
      ++stops;
    });
  }

  glm::vec3 cameraAt() const { return camera.transform().position(); }

  int stops = 0;  // before the runtime: its teardown stops a playing cut scene
  engine::Runtime rt{quarterSecondFrames()};
  tumblo::test::LogCapture log{rt};
  // The initialisers run in declaration order: the runtime must exist before any object is
  // created, and cutScene before the director is added to it.
  GameObject& camera = GameObject::create("CutSceneCamera");
  GameObject& cutScene = GameObject::create("CutScene1");
  PlayableDirector& director = cutScene.addComponent<PlayableDirector>();
};

void expectNear(const glm::vec3& a, const glm::vec3& b) {
  // Sampled positions are floats, so they are compared by distance and not for equality.
  EXPECT_LT(glm::distance(a, b), 1e-4f)
      << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(TimelineTest, PlaysWhenActivatedAndRaisesStoppedOnceAtItsEnd) {
  rt.stepFrames(4);
  EXPECT_EQ(director.state(), PlayState::Stopped);
  EXPECT_EQ(stops, 0);

  cutScene.setActive(true);
  // No step in between: activation itself starts playback.
  EXPECT_EQ(director.state(), PlayState::Playing);
  // The length comes from the last key, at 2.0 s.
  EXPECT_DOUBLE_EQ(director.duration(), 2.0);
  rt.stepFrames(7);  // 1.75 s
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(director.state(), PlayState::Playing);
  rt.step();  // 2.0 s: the end
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(director.state(), PlayState::Stopped);
  // The camera keeps the last key's pose after the stop; it is not put back where it was.
  expectNear(cameraAt(), {0, 5, 20});

  rt.stepFrames(20);
  cutScene.setActive(false);  // what the level does once the cut scene is over
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, CameraFliesThroughItsKeyframes) {
  cutScene.setActive(true);
  expectNear(cameraAt(), {0, 10, -20});  // in place in the frame it starts
  rt.stepFrames(2);
  // Two frames are 0.5 s, half of the first segment: from (0, 10, -20) to (10, 8, 0) the midpoint
  // is (5, 9, -10).
  expectNear(cameraAt(), {5, 9, -10});  // half way to the second key
  rt.stepFrames(2);
  expectNear(cameraAt(), {10, 8, 0});
  // With no rotation forward is +Z; a yaw of 90 turns it to +X and a pitch of 10 tips it down,
  // giving about (0.985, -0.174, 0).
  const glm::vec3 facing = camera.transform().forward();
  // Turned 90 degrees to the right and looking 10 degrees down.
  expectNear(facing, {glm::cos(glm::radians(10.0f)), -glm::sin(glm::radians(10.0f)), 0.0f});
}

TEST_F(TimelineTest, TimeScaleZeroHoldsItAndOneLetsItFinish) {
  cutScene.setActive(true);
  rt.stepFrames(2);
  engine::Time::setTimeScale(0.0f);
  const glm::vec3 held = cameraAt();
  // Frames go on but scaled time does not, so neither the director's time nor the camera may move,
  // and the state stays Playing, not Paused.
  rt.stepFrames(100);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(director.state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director.time(), 0.5);
  expectNear(cameraAt(), held);

  engine::Time::setTimeScale(1.0f);
  // From 0.5 s, six frames of 0.25 s reach exactly 2.0 s.
  rt.stepFrames(6);
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, EveryWayOutRaisesStoppedExactlyOnce) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const std::vector<Case> cases = {
      {"stop call", [this] { director.stop(); }},
      {"object deactivated", [this] { cutScene.setActive(false); }},
      {"component disabled", [this] { director.setEnabled(false); }},
      {"stopped while paused",
       [this] {
         // Pausing raises nothing by itself; the stop that follows must still raise stopped
         // although playback is not running.
         director.pause();
         director.stop();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stops = 0;
    cutScene.setActive(false);
    // Undoes the "component disabled" case. It is done while the object is inactive, so that the
    // activation on the next line is what starts playback.
    director.setEnabled(true);
    cutScene.setActive(true);
    rt.stepFrames(2);
    c.leave();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director.state(), PlayState::Stopped);
    // Stops an already stopped director, then deactivates its object and lets time pass: none of
    // these may raise the event a second time.
    director.stop();
    cutScene.setActive(false);
    rt.stepFrames(10);
    EXPECT_EQ(stops, 1);
  }
}

TEST_F(TimelineTest, ListenerThatDeactivatesTheCutSceneDoesNotRaiseItAgain) {
  // Added after the fixture's counter, so it runs second. Deactivating a playing cut scene raises
  // stopped, as the test above shows; the director must therefore already count as stopped when
  // its listeners run, or this would raise it again from inside itself.
  director.stopped.push_back([this](PlayableDirector& d) { d.gameObject().setActive(false); });
  cutScene.setActive(true);
  rt.stepFrames(8);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(cutScene.activeSelf());
}

TEST_F(TimelineTest, PauseHoldsAndPlayResumes) {
  cutScene.setActive(true);
  rt.stepFrames(2);
  director.pause();
  rt.stepFrames(10);
  EXPECT_EQ(director.state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(director.time(), 0.5);
  director.play();
  // Resumes from 0.5 s, not from the start: five frames reach 1.75 s, and the sixth ends it.
  rt.stepFrames(5);
  EXPECT_EQ(stops, 0);
  rt.step();
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, SeekingShowsThatFrameAndIsRefusedWhenStopped) {
  // Not activated yet, so the seek is refused with a log message.
  director.setTime(1.0);
  EXPECT_TRUE(log.contains("is stopped"));
  cutScene.setActive(true);
  director.pause();
  director.setTime(1.0);
  // No step since setTime: seeking poses the camera at once, even while paused.
  expectNear(cameraAt(), {10, 8, 0});
  // Past the end, the time is clamped to the duration.
  director.setTime(99.0);
  EXPECT_DOUBLE_EQ(director.time(), 2.0);
  EXPECT_EQ(stops, 0);  // a paused cut scene does not end by being moved
}

TEST_F(TimelineTest, ActivationTrackShowsItsObjectOnlyDuringItsRange) {
  GameObject& title = GameObject::create("Title");
  auto& track = director.addActivationTrack(title, 0.5, 1.5);
  // The last expected value rests on this: the title was active before playback, so it is active
  // again once the cut scene ends at 2.0 s.
  track.postPlayback = timeline::PostPlayback::Revert;
  cutScene.setActive(true);
  std::vector<bool> seen;
  for (int i = 0; i < 8; ++i) {
    rt.step();
    seen.push_back(title.activeSelf());
  }
  // Frames end at 0.25, 0.5, ... 2.0; active from 0.5 up to (not at) 1.5,
  // then back to active as it was before the cut scene.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true, true, true, false, false, true}));
}

TEST_F(TimelineTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
  // Put in front of the counter on purpose: placed after it, the throw could not show that later
  // listeners still run.
  director.stopped.insert(director.stopped.begin(),
                          [](PlayableDirector&) { throw std::runtime_error("no camera rig"); });
  cutScene.setActive(true);
  director.stop();
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(log.contains("no camera rig"));
}

TEST_F(TimelineTest, DestroyedBindingIsReportedAndSkipped) {
  // From here on camera refers to a destroyed object, so cameraAt() must not be used in this test.
  engine::destroy(camera);
  rt.step();
  cutScene.setActive(true);
  EXPECT_TRUE(log.contains("track 0 has no bound object"));
  // The unbound track still counts towards the length: the cut scene ends after the usual 2 s and
  // raises stopped.
  rt.stepFrames(8);
  EXPECT_EQ(stops, 1);
}

TEST(TimelineTrack, KeysAreHitExactlyAndSegmentsFollowTheInterpolation) {
  engine::Runtime rt;
  GameObject& cam = GameObject::create("Cam");
  struct Case {
    Interpolation interpolation;
    double time;
    glm::vec3 expected;
  };
  // Keys at x = 0, 10, 40 a second apart.
  const std::vector<Case> cases = {
      {Interpolation::Linear, -1.0, {0, 0, 0}}, {Interpolation::Linear, 1.0, {10, 0, 0}},
      {Interpolation::Linear, 1.5, {25, 0, 0}}, {Interpolation::Linear, 9.0, {40, 0, 0}},
      {Interpolation::Smooth, 0.0, {0, 0, 0}},  {Interpolation::Smooth, 1.0, {10, 0, 0}},
      {Interpolation::Smooth, 2.0, {40, 0, 0}}, {Interpolation::Smooth, 5.0, {40, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interpolation == Interpolation::Linear ? "linear" : "smooth") +
                 " at " + std::to_string(c.time));
    timeline::TransformTrack track(cam.transform(), c.interpolation);
    // Added out of time order on purpose; the samples are right only if the track sorts its keys.
    // Times before the first key or after the last give that key's position, and 1.5 lies half way
    // from 10 to 40, which is 25.
    track.addKey(2.0, {40, 0, 0}, glm::vec3(0))
        .addKey(0.0, {0, 0, 0}, glm::vec3(0))
        .addKey(1.0, {10, 0, 0}, glm::vec3(0));
    expectNear(track.sample(c.time).position, c.expected);
  }

  // Through the middle key the straight path turns a corner (10 m/s, then
  // 30 m/s); the smooth one keeps one speed, the mean of its neighbours.
  const auto speedsAroundMiddleKey = [&](Interpolation interpolation) {
    timeline::TransformTrack track(cam.transform(), interpolation);
    track.addKey(0.0, {0, 0, 0}, glm::vec3(0))
        .addKey(1.0, {10, 0, 0}, glm::vec3(0))
        .addKey(2.0, {40, 0, 0}, glm::vec3(0));
    // One-sided differences on either side of the key at 1.0. For the linear track they are (10 -
    // 9.99) / 0.001 = 10 and (10.03 - 10) / 0.001 = 30. A much smaller step would drown in float
    // rounding, since positions near 10 are only about 1e-6 apart.
    const double h = 1e-3;
    const float before = (track.sample(1.0).position.x - track.sample(1.0 - h).position.x) / h;
    const float after = (track.sample(1.0 + h).position.x - track.sample(1.0).position.x) / h;
    return std::pair{before, after};
  };
  const auto [linearBefore, linearAfter] = speedsAroundMiddleKey(Interpolation::Linear);
  EXPECT_NEAR(linearBefore, 10.0f, 0.1f);
  EXPECT_NEAR(linearAfter, 30.0f, 0.1f);
  const auto [smoothBefore, smoothAfter] = speedsAroundMiddleKey(Interpolation::Smooth);
  // The mean of 10 and 30. The curve bends within the step, so the measured speed is slightly off
  // 20 and the tolerance is wider than for the straight segments.
  EXPECT_NEAR(smoothBefore, 20.0f, 0.2f);
  EXPECT_NEAR(smoothAfter, 20.0f, 0.2f);
}

}  // namespace
