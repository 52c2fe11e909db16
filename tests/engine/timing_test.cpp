/*
 * Checks when sequences, delayed calls and clocks move on as the runtime is stepped by hand. Timed
 * writes each event with the number of the frame it ran in, so a test compares a list such as
 * "begin@1", "end@4" with the frames it expects. TimingTest uses a frame of 0.1 seconds to make
 * those numbers easy to work out, while the other tests build a runtime with default options. The
 * cover tests add a system and a behaviour that count what still runs while the game is held.
 */
#include <gtest/gtest.h>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;
using engine::Sequence;

namespace {

// A behaviour whose sequences and delayed calls note the frame they ran in.
class Timed : public engine::Behaviour {
 public:
  std::vector<std::string> events;
  int ticks = 0;

  void note(const std::string& what) {
    events.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
  }
  void tick() {
    ++ticks;
    note("tick");
  }
  void ping() { note("ping"); }

  // The part before the first co_await runs inside startSequence, so "begin" carries the frame of
  // the start.
  Sequence gameWait(double seconds) {
    note("begin");
    co_await engine::waitSeconds(seconds);
    note("end");
  }
  Sequence realWait(double seconds) {
    co_await engine::waitRealtime(seconds);
    note("real");
  }
  Sequence frames() {
    note("f0");
    co_await engine::nextFrame();
    note("f1");
    co_await engine::nextFrame();
    note("f2");
  }
  // Has no end of its own, so it runs until something stops it. It waits before noting, which puts
  // the first "loop" in the frame after the start.
  Sequence forever() {
    for (;;) {
      co_await engine::nextFrame();
      note("loop");
    }
  }
  // Keeps only the pointer, so the flag must live for as long as the sequence is waiting.
  Sequence until(bool* flag) {
    co_await engine::waitUntil([flag] { return *flag; });
    note("until");
  }
  // Waits first so that the exception comes up while a frame is resuming sequences, not in the
  // startSequence call.
  Sequence throws() {
    co_await engine::nextFrame();
    throw std::runtime_error("bad step");
  }
};

class TimingTest : public ::testing::Test {
 protected:
  // Declared first because members are built in this order and GameObject::create below takes no
  // runtime: one has to exist by then.
  Runtime rt{[] {
    engine::RuntimeOptions o;
    o.frameStep = 0.1;  // ten frames a second keeps frame numbers readable
    return o;
  }()};
  tumblo::test::LogCapture log{rt};
  GameObject& object = GameObject::create("Timer");
  Timed& timed = object.addComponent<Timed>();
};

TEST_F(TimingTest, SequenceRunsToFirstWaitAtStartAndResumesWhenGameTimeHasPassed) {
  rt.step();  // frame 1
  // Started in frame 1 with 0.3 seconds to wait: three frames of 0.1 bring it to frame 4.
  timed.startSequence(timed.gameWait(0.3));
  EXPECT_EQ(timed.events, (std::vector<std::string>{"begin@1"}));
  rt.stepFrames(3);
  EXPECT_EQ(timed.events, (std::vector<std::string>{"begin@1", "end@4"}));
}

TEST_F(TimingTest, ZeroWaitAndNextFrameResumeOnTheNextFrame) {
  rt.step();
  // A wait of zero still gives up the current frame. In frame 2 the two sequences resume in the
  // order they were started.
  timed.startSequence(timed.gameWait(0.0));
  timed.startSequence(timed.frames());
  rt.stepFrames(2);
  EXPECT_EQ(timed.events,
            (std::vector<std::string>{"begin@1", "f0@1", "end@2", "f1@2", "f2@3"}));
}

TEST_F(TimingTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
  rt.step();
  timed.startSequence(timed.gameWait(0.2));
  timed.startSequence(timed.realWait(0.2));
  timed.invoke(&Timed::ping, 0.2);
  rt.time().timeScale = 0.0;
  // Frames 2 to 6 pass with game time frozen. The real-time wait of 0.2 ends in frame 3, while the
  // game-time wait and the delayed call need frames 7 and 8 at normal scale.
  rt.stepFrames(5);
  EXPECT_EQ(timed.events, (std::vector<std::string>{"begin@1", "real@3"}));
  rt.time().timeScale = 1.0;
  rt.stepFrames(2);
  EXPECT_EQ(timed.events,
            (std::vector<std::string>{"begin@1", "real@3", "end@8", "ping@8"}));
}

TEST_F(TimingTest, DeactivationStopsSequencesButDisablingTheComponentDoesNot) {
  rt.step();
  auto handle = timed.startSequence("loop", timed.forever());
  rt.step();
  // The component is off during frame 3 and the loop still notes "loop@3"; switching off the
  // object then ends it at once, without a step.
  timed.setEnabled(false);
  rt.step();
  EXPECT_TRUE(handle.running());
  object.setActive(false);
  EXPECT_FALSE(handle.running());
  object.setActive(true);
  timed.setEnabled(true);
  rt.stepFrames(2);
  // Stopped for good: reactivation does not bring it back.
  EXPECT_EQ(timed.events, (std::vector<std::string>{"loop@2", "loop@3"}));
}

TEST_F(TimingTest, SequencesStopByNameAndByHandle) {
  rt.step();
  auto a = timed.startSequence("a", timed.forever());
  auto b = timed.startSequence("b", timed.forever());
  // Both run the same coroutine, so only the name given at the start tells them apart.
  timed.stopSequence("a");
  EXPECT_FALSE(a.running());
  EXPECT_TRUE(b.running());
  timed.stopSequence(b);
  EXPECT_FALSE(b.running());
  EXPECT_EQ(timed.runningSequences(), 0u);
}

TEST_F(TimingTest, WaitUntilPollsFromTheNextFrame) {
  // Already true at the start, yet the condition is first looked at in the next frame.
  bool flag = true;
  rt.step();
  timed.startSequence(timed.until(&flag));
  EXPECT_TRUE(timed.events.empty());
  rt.step();
  EXPECT_EQ(timed.events, (std::vector<std::string>{"until@2"}));
}

TEST_F(TimingTest, SequenceExceptionEndsOnlyThatSequence) {
  rt.step();
  auto bad = timed.startSequence("bad", timed.throws());
  auto good = timed.startSequence("good", timed.forever());
  rt.stepFrames(2);
  EXPECT_FALSE(bad.running());
  EXPECT_TRUE(good.running());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  // The line names the component's type, the object, the sequence and the exception's text.
  EXPECT_TRUE(log.contains("Timed on 'Timer' threw in sequence 'bad': bad step"));
}

TEST_F(TimingTest, DelayedCallsFireWhileInactiveAndRepeat) {
  rt.step();
  timed.invoke(&Timed::ping, 0.2);
  // First after 0.1 seconds, then every 0.2: frames 2, 4 and 6, with the single ping in frame 3.
  // Switching the object off does not hold either of them.
  timed.invokeRepeating(&Timed::tick, 0.1, 0.2);
  EXPECT_TRUE(timed.isInvoking(&Timed::ping));
  object.setActive(false);
  rt.stepFrames(5);
  EXPECT_EQ(timed.events,
            (std::vector<std::string>{"tick@2", "ping@3", "tick@4", "tick@6"}));
  EXPECT_FALSE(timed.isInvoking(&Timed::ping));
  timed.cancelInvoke(&Timed::tick);
  // The next tick would have come in frame 8, so four more frames show that the cancel took hold.
  rt.stepFrames(4);
  EXPECT_EQ(timed.ticks, 3);
}

TEST(DelayedCallTest, DestroyingTheComponentCancelsItsDelayedCalls) {
  Runtime rt;
  GameObject& object = GameObject::create("O");
  Timed& timed = object.addComponent<Timed>();
  timed.invoke(&Timed::ping, 0.05);
  engine::destroy(object);
  rt.step();  // destruction at end of frame 1
  // Runs well past the 0.05 seconds of the delay, when the call would have reached a destroyed
  // component.
  rt.stepSeconds(0.5);
  EXPECT_EQ(rt.scheduler().waiting(), 0u);
}

TEST(StartSequenceTest, StartingOnAnInactiveObjectIsRefusedWithOneLine) {
  Runtime rt;
  tumblo::test::LogCapture log{rt};
  GameObject& object = GameObject::create("Off");
  Timed& timed = object.addComponent<Timed>();
  object.setActive(false);
  auto h = timed.startSequence(timed.frames());
  EXPECT_FALSE(h.running());
  // Not even "f0" appears, though it would run within the start itself: the sequence is refused
  // before its first step.
  EXPECT_TRUE(timed.events.empty());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

// A cover (a full-screen ad) holds the game's frames: nothing of the game
// runs and game time stands still while the run's clock and the systems'
// covered step go on; the focus goes with the cover and comes back after it.
class CoveredCounter : public engine::RuntimeSystem {
 public:
  // Together with frames this tells covered steps from ordinary ones.
  int covered = 0;
  int frames = 0;
  void coveredStep() override { ++covered; }
  void afterUpdate() override { ++frames; }
};

class Focus : public engine::Behaviour {
 public:
  std::vector<bool> changes;
  int updates = 0;
  void update() override { ++updates; }
  void onApplicationFocus(bool focused) override { changes.push_back(focused); }
};

TEST(CoverTest, ACoverHoldsTheGameAndLetsTheRunsClockAndTheCoveredStepGoOn) {
  Runtime rt;
  auto& counter = rt.addSystem<CoveredCounter>();
  auto& timed = GameObject::create("T").addComponent<Timed>();
  auto& focus = timed.gameObject().addComponent<Focus>();
  rt.step();
  timed.startSequence(timed.realWait(1.0));
  timed.invoke(&Timed::ping, 1.0);
  rt.setCovered(true);
  // Raising the cover sends nothing by itself; the loss of focus arrives with the next step.
  EXPECT_TRUE(focus.changes.empty()) << "the frame in which the cover comes up runs whole";
  rt.step();
  ASSERT_EQ(focus.changes, std::vector<bool>{false});
  // The values to compare with are taken after that step, once the cover holds the game.
  const double gameTime = rt.time().time;
  const auto frame = rt.time().frameCount;
  const int updates = focus.updates;
  const int frames = counter.frames;
  rt.stepSeconds(3.0);
  EXPECT_TRUE(rt.covered());
  // Compared exactly, since game time must not be added to at all.
  EXPECT_EQ(rt.time().time, gameTime);
  EXPECT_EQ(rt.time().frameCount, frame);
  EXPECT_EQ(focus.updates, updates);
  EXPECT_EQ(counter.frames, frames);
  // Three seconds at sixty steps a second would make 180, one more than is asked for.
  EXPECT_GE(counter.covered, 179);
  EXPECT_TRUE(timed.events.empty()) << "neither the real-time wait nor the delayed call ran under it";

  rt.setCovered(false);
  rt.step();
  EXPECT_EQ(focus.changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(focus.updates, updates + 1);
  EXPECT_NEAR(rt.time().time - gameTime, rt.options().frameStep, 1e-9) << "one frame, not the ad's length";
  ASSERT_EQ(timed.events.size(), 1u) << "the real-time wait was due; the game-time call is not";
  // Only the beginning of the event is compared, leaving the frame number open.
  EXPECT_EQ(timed.events[0].rfind("real@", 0), 0u);
}

TEST(CoverTest, FocusLostUnderACoverStaysLostAfterIt) {
  Runtime rt;
  auto& focus = GameObject::create("F").addComponent<Focus>();
  rt.step();
  rt.setCovered(true);
  rt.step();
  // The focus was already reported lost for the cover, so this adds no second false; it only keeps
  // the end of the cover from giving focus back.
  rt.setFocus(false);  // the window lost focus while the ad was up
  rt.setCovered(false);
  rt.step();
  EXPECT_EQ(focus.changes, std::vector<bool>{false});
  // Reported within the call, without a step.
  rt.setFocus(true);
  EXPECT_EQ(focus.changes, (std::vector<bool>{false, true}));
}

// The game's wall clock: in a headless run it moves with the run's clock.
TEST(GameClockTest, HeadlessWallClockFollowsTheRunsClock) {
  Runtime rt;
  const auto before = engine::Time::now();
  // Four hours and a second pass on the run's clock in far less real time, so a wall clock read
  // from the system would fall far short of the 14401 seconds.
  rt.stepSeconds(4 * 3600.0 + 1.0);
  const double passed = std::chrono::duration<double>(engine::Time::now() - before).count();
  EXPECT_NEAR(passed, 4 * 3600.0 + 1.0, 0.05);
}

}  // namespace
