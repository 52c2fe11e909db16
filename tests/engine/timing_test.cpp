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
  Sequence forever() {
    for (;;) {
      co_await engine::nextFrame();
      note("loop");
    }
  }
  Sequence until(bool* flag) {
    co_await engine::waitUntil([flag] { return *flag; });
    note("until");
  }
  Sequence throws() {
    co_await engine::nextFrame();
    throw std::runtime_error("bad step");
  }
};

class TimingTest : public ::testing::Test {
 protected:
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
  timed.startSequence(timed.gameWait(0.3));
  EXPECT_EQ(timed.events, (std::vector<std::string>{"begin@1"}));
  rt.stepFrames(3);
  EXPECT_EQ(timed.events, (std::vector<std::string>{"begin@1", "end@4"}));
}

TEST_F(TimingTest, ZeroWaitAndNextFrameResumeOnTheNextFrame) {
  rt.step();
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
  timed.stopSequence("a");
  EXPECT_FALSE(a.running());
  EXPECT_TRUE(b.running());
  timed.stopSequence(b);
  EXPECT_FALSE(b.running());
  EXPECT_EQ(timed.runningSequences(), 0u);
}

TEST_F(TimingTest, WaitUntilPollsFromTheNextFrame) {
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
  EXPECT_TRUE(log.contains("Timed on 'Timer' threw in sequence 'bad': bad step"));
}

TEST_F(TimingTest, DelayedCallsFireWhileInactiveAndRepeat) {
  rt.step();
  timed.invoke(&Timed::ping, 0.2);
  timed.invokeRepeating(&Timed::tick, 0.1, 0.2);
  EXPECT_TRUE(timed.isInvoking(&Timed::ping));
  object.setActive(false);
  rt.stepFrames(5);
  EXPECT_EQ(timed.events,
            (std::vector<std::string>{"tick@2", "ping@3", "tick@4", "tick@6"}));
  EXPECT_FALSE(timed.isInvoking(&Timed::ping));
  timed.cancelInvoke(&Timed::tick);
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
  EXPECT_TRUE(timed.events.empty());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

}  // namespace
