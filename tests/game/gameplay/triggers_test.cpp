/*
 * Drives the truck's contact handlers by hand, passing them tagged colliders and collisions, and
 * checks what the level does in answer: checkpoints advance, the trailer couples, the finish
 * completes or the level fails. The object's tag selects the response, so each test sets it before
 * the contact that relies on it. build() has to come first, since it sets up the manager, trucks
 * and checkpoint chain used afterwards. The timed tests then step one second to get past a
 * half-second cut scene, and bracket each delay with a step just short of it and one just beyond.
 */
#include "engine/audio/audio_source.h"
#include "engine/store/prefs.h"
#include "game/audio/SoundsManager.h"
#include "gameplay_fixture.h"
#include "support/log_capture.h"

namespace gameplay_test {
namespace {

using engine::Rigidbody;

class CheckpointTest : public GameplayFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The active flag of each checkpoint in chain order, so one comparison shows both which is lit
  // and that no other is.
  std::vector<bool> states() {
    std::vector<bool> out;
    for (auto& cp : chain->CkPointChilds) out.push_back(cp->gameObject().activeSelf());
    return out;
  }
  // Calls the handler directly with the checkpoint's own collider; no physics step is involved, so
  // the result can be read straight away.
  void enter(int i) {
    auto* box = chain->CkPointChilds[static_cast<std::size_t>(i)]
                    ->gameObject()
                    .getComponent<engine::BoxCollider>();
    gm->Vehicle_Selected->getComponent<game::Vehicle_collision>()->onTriggerEnter(*box);
  }
};

// With three checkpoints the flags go 100, 010, 001, 000. The index in temp stops at the last one,
// here 2, and does not run past the end.
TEST_P(CheckpointTest, CheckpointsAdvanceOneAtATimeAndTheLastShowsNone) {
  const int count = GetParam();
  build({.checkpoints = count});
  ASSERT_EQ(chain->CkChildNo, count);
  std::vector<bool> expected(static_cast<std::size_t>(count), false);
  expected[0] = true;
  EXPECT_EQ(states(), expected);
  for (int i = 0; i < count; ++i) {
    enter(i);
    expected[static_cast<std::size_t>(i)] = false;
    if (i + 1 < count) expected[static_cast<std::size_t>(i + 1)] = true;
    EXPECT_EQ(states(), expected) << "after checkpoint " << i;
    EXPECT_TRUE(shown("CheckPoint_Panel")) << "the notice runs for the last one too";
  }
  EXPECT_EQ(chain->temp, count - 1);
}

// With a count of 1 the first checkpoint is also the last, so the chain must end on its first
// contact.
INSTANTIATE_TEST_SUITE_P(Counts, CheckpointTest, ::testing::Values(1, 3));

TEST_F(CheckpointTest, TheChimePlaysWithASoundManagerAndAnEmptyParentLogsOnce) {
  // Capturing starts before build(), because the error about the empty parent is logged while the
  // level is being built.
  tumblo::test::LogCapture log(rt);
  build({.checkpoints = 0});
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(chain->CkChildNo, 0);
  chain->GotoNextCk();  // nothing to advance, no crash
  GameObject& holder = GameObject::create("Sounds");
  GameObject& fx = GameObject::create("Fx", &holder.transform());
  auto& source = fx.addComponent<engine::AudioSource>();
  auto& sounds = holder.addComponent<game::SoundsManager>();
  sounds.Other_Musics = source;
  sounds.CheckPointSound = engine::AudioClip::make("Chime", 1.0);
  // This checkpoint is not part of the chain, which is empty here: the tag alone is enough for it
  // to be switched off and the chime played.
  GameObject& cp = GameObject::create("Loose");
  cp.setTag("CheckPoint");
  auto& box = cp.addComponent<engine::BoxCollider>();
  gm->Vehicle_Selected->getComponent<game::Vehicle_collision>()->onTriggerEnter(box);
  EXPECT_FALSE(cp.activeSelf());
  EXPECT_TRUE(source.isPlaying());
}

using VehicleTriggerTest = GameplayFixture;

// The trailer point laid out as the coupling expects: pose, marker, coupling.
GameObject& trailerPoint(GameplayFixture& f, engine::Collider*& trigger) {
  // The children are found by index, so their order matters: 0 is the pose, 1 the marker and 2 the
  // coupling with its five copies.
  GameObject& point = GameObject::create("TrailerPoint");
  point.setTag("AttachTrailer");
  trigger = &point.addComponent<engine::BoxCollider>();
  GameObject& pose = GameObject::create("Pose", &point.transform());
  pose.transform().setPosition({3, 0.9f, 40});
  GameObject::create("Marker", &point.transform());
  GameObject& coupling = GameObject::create("AnimatedTrucks", &point.transform());
  for (int i = 0; i < 5; ++i) GameObject::create("Copy", &coupling.transform()).setActive(false);
  engine::AnimationClip clip;
  clip.key("", engine::TrackProperty::LocalPosition, 3.0f, {0, 0, 1});
  auto& animator = coupling.addComponent<engine::Animator>();
  animator.addState("Coupling", clip);
  animator.setEnabled(false);
  (void)f;
  return point;
}

TEST_F(VehicleTriggerTest, TheTrailerCouplingHidesTheTruckForThreeAndAHalfSeconds) {
  build({.level = 2, .vehicle = 0, .cutSeconds = 0.5});
  rt.stepSeconds(1.0);
  engine::Collider* trigger = nullptr;
  GameObject& point = trailerPoint(*this, trigger);
  // The level decides which truck is driven here: trucks[1], although the build asked for vehicle
  // 0.
  GameObject& truck = *trucks[1];
  auto& contacts = *truck.getComponent<game::Vehicle_collision>();
  contacts.onTriggerEnter(*trigger);
  GameObject& coupling = point.transform().getChild(2)->gameObject();
  EXPECT_FALSE(truck.activeSelf());
  EXPECT_FALSE(trigger->enabled());
  EXPECT_FALSE(point.transform().getChild(1)->gameObject().activeSelf());
  EXPECT_TRUE(coupling.transform().getChild(4)->gameObject().activeSelf());
  EXPECT_TRUE(coupling.transform().getChild(1)->gameObject().activeSelf()) << "level 2: truck 1";
  EXPECT_FALSE(coupling.transform().getChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(coupling.getComponent<engine::Animator>()->enabled());
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(shown("Drive_convas"));
  EXPECT_TRUE(shown("Arrow"));
  // The high drag holds truck and trailer still during the coupling; both must be back at 0.01
  // once it ends, or the truck would drive on braked.
  EXPECT_FLOAT_EQ(truck.getComponent<Rigidbody>()->drag(), 10.0f);
  EXPECT_FLOAT_EQ(trailers[2]->getComponent<Rigidbody>()->drag(), 10.0f);
  EXPECT_FALSE(trailers[2]->activeSelf());

  // Five seconds of steps would outlast the 3.5 second wait, so a truck still hidden shows that
  // the wait counts scaled time.
  engine::Time::setTimeScale(0.0f);
  rt.stepSeconds(5.0);
  EXPECT_FALSE(truck.activeSelf()) << "held while time stands still";
  engine::Time::setTimeScale(1.0f);
  // 3.4 and then 0.15 more make 3.55 seconds, which puts the truck's return between the two
  // checks.
  rt.stepSeconds(3.4);
  EXPECT_FALSE(truck.activeSelf());
  rt.stepSeconds(0.15);
  EXPECT_TRUE(truck.activeSelf());
  EXPECT_FALSE(point.activeSelf());
  EXPECT_TRUE(camera->enabled());
  // The truck comes back at the pose child's place, not where it touched the trigger.
  EXPECT_NEAR(glm::distance(truck.transform().position(), glm::vec3(3, 0.9f, 40)), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(truck.getComponent<Rigidbody>()->drag(), 0.01f);
  EXPECT_FLOAT_EQ(trailers[2]->getComponent<Rigidbody>()->drag(), 0.01f);
  EXPECT_TRUE(trailers[2]->activeSelf());
  EXPECT_TRUE(shown("FadeImg"));
  EXPECT_TRUE(shown("Drive_convas"));
}

TEST_F(VehicleTriggerTest, TheFinishBrakesAndCompletesSixSecondsLater) {
  build({.cutSeconds = 0.5});
  rt.stepSeconds(1.0);
  GameObject& gate = GameObject::create("FinishGate");
  GameObject& line = GameObject::create("Line", &gate.transform());
  line.setTag("Finish");
  auto& box = line.addComponent<engine::BoxCollider>();
  GameObject& truck = *trucks[0];
  truck.getComponent<game::Vehicle_collision>()->onTriggerEnter(box);
  // The line carries the tag and the collider, but it is its parent that gets switched off.
  EXPECT_FALSE(gate.activeSelf());
  EXPECT_FLOAT_EQ(truck.getComponent<Rigidbody>()->drag(), 10.0f);
  EXPECT_FALSE(shown("Drive_convas"));
  EXPECT_FALSE(shown("MiniMap"));
  EXPECT_TRUE(shown("BeforeComplete_Panel"));
  EXPECT_TRUE(shown("FinishParticles"));
  // 5.9 and then 0.15 more make 6.05 seconds, either side of the six-second delay.
  rt.stepSeconds(5.9);
  EXPECT_FALSE(shown("Complete_Panel"));
  rt.stepSeconds(0.15);
  EXPECT_TRUE(shown("Complete_Panel"));
  EXPECT_FALSE(shown("BeforeComplete_Panel"));
  EXPECT_EQ(engine::Prefs::getInt("Points"), 100);
}

TEST_F(VehicleTriggerTest, AFailedObstacleFailsAndHoldsTheFinishSequence) {
  build({.cutSeconds = 0.5});
  rt.stepSeconds(1.0);
  GameObject& gate = GameObject::create("FinishGate");
  GameObject& line = GameObject::create("Line", &gate.transform());
  line.setTag("Finish");
  auto& contacts = *trucks[0]->getComponent<game::Vehicle_collision>();
  // The finish sequence is already counting down when the obstacle is hit, so the failure has to
  // stop something under way.
  contacts.onTriggerEnter(line.addComponent<engine::BoxCollider>());
  GameObject& rock = GameObject::create("Rock");
  engine::Collision hit;
  // The collision points at the rock, so tagging the rock later changes what the same hit means
  // when it is sent again.
  hit.gameObject = &rock;
  contacts.onCollisionEnter(hit);
  EXPECT_FALSE(shown("Failed_Panel")) << "untagged: ignored";
  rock.setTag("Failed");
  contacts.onCollisionEnter(hit);
  EXPECT_TRUE(shown("Failed_Panel"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // Ten seconds is well past the six-second delay, yet with the time scale at zero the level must
  // not complete after it has failed.
  rt.stepSeconds(10.0);
  EXPECT_FALSE(shown("Complete_Panel"));
}

}  // namespace
}  // namespace gameplay_test
