/*
 * Steps a small object tree through fixed 0.1 second frames and checks the pose an Animator leaves
 * on it. The fixture builds a root with two children and plays a two-second clip on them, so each
 * expected position follows from the number of frames stepped. Further tests cover switching
 * states, looping and the IK callback to a sibling behaviour. The last test uses its own runtime
 * and checks that a clip can start a sound.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "support/log_capture.h"

using engine::Animator;
using engine::AvatarIkGoal;
using engine::GameObject;
using engine::TrackProperty;

namespace {

// Slides the child "Truck" from x=0 to x=10 over 2 seconds and hides the
// child "Hitch" at 1 second.
engine::AnimationClip couplingClip() {
  engine::AnimationClip clip;
  clip.name = "Attach";
  clip.key("Truck", TrackProperty::LocalPosition, 0.0f, {0, 0, 0})
      .key("Truck", TrackProperty::LocalPosition, 2.0f, {10, 0, 0})
      .key("Hitch", TrackProperty::Active, 0.0f, {1, 0, 0})
      .key("Hitch", TrackProperty::Active, 1.0f, {0, 0, 0});
  return clip;
}

// Members are built in the order they stand here: the runtime comes before the objects created in
// it, and the animator comes last because addAnimator() uses root. With frameStep 0.1, ten frames
// make one second of game time at normal time scale.
class AnimatorTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{.frameStep = 0.1}};
  tumblo::test::LogCapture log{rt};
  GameObject& root = GameObject::create("AnimatedTrucks");
  GameObject& truck = GameObject::create("Truck", &root.transform());
  GameObject& hitch = GameObject::create("Hitch", &root.transform());
  Animator& animator = addAnimator();

  // Root is switched off while the states go in, so the animator first becomes active with its
  // states and its default in place. Attach is added second and therefore named as the default
  // explicitly.
  Animator& addAnimator() {
    root.setActive(false);
    auto& a = root.addComponent<Animator>();
    engine::AnimationClip idle;
    idle.name = "Idle";
    a.addState("Idle", idle);
    a.addState("Attach", couplingClip());
    a.setDefaultState("Attach");
    root.setActive(true);
    return a;
  }
  float x() const { return truck.transform().localPosition().x; }
};

TEST_F(AnimatorTest, ClipMovesTheChildOverGameTimeAndHoldsAtTheEnd) {
  rt.stepFrames(5);  // 0.5 s
  // A quarter of the two-second slide has passed: 10 * 0.5 / 2 = 2.5.
  EXPECT_NEAR(x(), 2.5f, 1e-4f);
  EXPECT_TRUE(hitch.activeSelf());
  rt.stepFrames(6);  // 1.1 s
  EXPECT_FALSE(hitch.activeSelf());
  rt.stepFrames(20);
  EXPECT_NEAR(x(), 10.0f, 1e-4f);
  // After 31 frames the clip is 3.1 s in. The pose stops at the last key, but the normalized time
  // runs on past 1.
  EXPECT_GT(animator.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroStopsAndDisablingHoldsThePose) {
  rt.stepFrames(5);
  engine::Time::setTimeScale(0.0f);
  rt.stepFrames(10);
  EXPECT_NEAR(x(), 2.5f, 1e-4f);
  // Time runs again before the animator is disabled, so the pose held next is due to the disabling
  // alone.
  engine::Time::setTimeScale(1.0f);
  animator.setEnabled(false);
  rt.stepFrames(10);
  EXPECT_NEAR(x(), 2.5f, 1e-4f);
  animator.setEnabled(true);  // the default state starts again
  rt.stepFrames(1);
  // One frame from the start gives 0.5; carrying on from the held pose would have given 3.0.
  EXPECT_NEAR(x(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, PlaySwitchesStatesAndUnknownStateLogsOnceAndChangesNothing) {
  rt.stepFrames(4);
  EXPECT_TRUE(animator.play("Attach"));  // already playing: keeps its time
  rt.stepFrames(1);
  // Five frames in all give 2.5. Had play() restarted the clip, the one frame after it would give
  // 0.5.
  EXPECT_NEAR(x(), 2.5f, 1e-4f);
  EXPECT_FALSE(animator.play("engnestrttt"));
  EXPECT_EQ(animator.currentState(), "Attach");
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("engnestrttt"));
  // An explicit start time moves even the state that is already playing. It is a fraction of the
  // clip: 0.5 of 2 s is 1 s, and one more frame gives 1.1 s, so x is 5.5.
  EXPECT_TRUE(animator.play("Attach", 0.5f));
  rt.stepFrames(1);
  EXPECT_NEAR(x(), 5.5f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingClipWraps) {
  engine::AnimationClip spin;
  spin.loop = true;
  // The empty path addresses the animator's own object rather than a child.
  spin.key("", TrackProperty::LocalEulerAngles, 0.0f, {0, 0, 0})
      .key("", TrackProperty::LocalEulerAngles, 1.0f, {0, 90, 0});
  animator.addState("Spin", spin);
  animator.play("Spin");
  rt.stepFrames(15);
  // 1.5 s into a one-second loop is 0.5 s, half of the 90 degrees.
  EXPECT_NEAR(root.transform().localEulerAngles().y, 45.0f, 1e-3f);
}

// Sets both hand goals in each IK pass, as a driver figure does.
class Hands : public engine::Behaviour {
 public:
  void onAnimatorIk(int layer) override {
    ++passes;
    lastLayer = layer;
    auto* a = getComponent<Animator>();
    a->setIkPositionWeight(AvatarIkGoal::LeftHand, 1.0f);
    // The pass number goes into x, so a test can tell which pass the applied goal came from.
    a->setIkPosition(AvatarIkGoal::LeftHand, {static_cast<float>(passes), 1, 0});
    // Only the rotation is set here; its weight is left alone, and the test expects that weight to
    // stay 0.
    a->setIkRotation(AvatarIkGoal::RightHand, glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
  }
  int passes = 0;
  int lastLayer = -1;
};

TEST_F(AnimatorTest, IkPassCallsOnAnimatorIkEachFrameWhileEnabled) {
  auto& hands = root.addComponent<Hands>();
  rt.stepFrames(3);
  EXPECT_EQ(hands.passes, 3);
  EXPECT_EQ(hands.lastLayer, 0);
  const engine::IkGoal& left = animator.appliedIk(AvatarIkGoal::LeftHand);
  EXPECT_FLOAT_EQ(left.positionWeight, 1.0f);
  EXPECT_EQ(left.position, glm::vec3(3, 1, 0));
  EXPECT_FLOAT_EQ(animator.getIkRotationWeight(AvatarIkGoal::RightHand), 0.0f);

  engine::Time::setTimeScale(0.0f);  // the pass still runs, the clip does not
  rt.stepFrames(2);
  EXPECT_EQ(hands.passes, 5);
  animator.setEnabled(false);
  rt.stepFrames(2);
  EXPECT_EQ(hands.passes, 5);
  hands.setEnabled(false);
  animator.setEnabled(true);
  rt.stepFrames(2);
  EXPECT_EQ(hands.passes, 5);
  // Passes are counted without a listener too: 3 at normal speed, 2 at time scale zero, none while
  // the animator was off, and 2 with Hands disabled.
  EXPECT_EQ(animator.ikPassCount(), 7);
}

}  // namespace

namespace {

// A pose that switches on a sounding object may be the first sound of the
// run: the mixer is then created while the runtime steps its systems.
TEST(AnimatorAudio, TrackShowingASoundingObjectStartsItsSound) {
  engine::Runtime rt;
  GameObject& root = GameObject::create("Horn");
  GameObject& speaker = GameObject::create("Speaker", &root.transform());
  // Switched off before the source is added, so that the clip's Active key is what starts the
  // sound.
  speaker.setActive(false);
  speaker.addComponent<engine::AudioSource>().setClip(engine::AudioClip::make("Horn", 1.0));
  engine::AnimationClip show;
  show.key("Speaker", TrackProperty::Active, 0.0f, {1, 0, 0});
  root.addComponent<Animator>().addState("Show", show);
  rt.stepFrames(2);
  EXPECT_TRUE(speaker.activeSelf());
  // The second frame applies the same pose again and must not start the sound twice.
  EXPECT_EQ(engine::AudioMixer::of(rt).history().size(), 1u);
}

}  // namespace
