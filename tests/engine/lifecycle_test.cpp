#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "probe.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;
using tumblo::test::LogCapture;
using tumblo::test::Probe;
using Calls = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Calls calls;  // outlives the runtime, whose teardown still reports
  Runtime rt;
  LogCapture log{rt};

  Probe& probeOn(GameObject& o) { return o.addComponent<Probe>(&calls); }
};

TEST_F(LifecycleTest, SceneIsBuiltCompletelyBeforeAnythingWakesInHierarchyOrder) {
  rt.scenes().registerScene({"Fixture", 0, [this](engine::Scene& s) {
                               GameObject& a = s.createObject("A");
                               probeOn(a);
                               GameObject& b = s.createObject("B", &a.transform());
                               probeOn(b);
                               GameObject& c = s.createObject("C");
                               probeOn(c);
                               // Nothing may have woken while the builder runs.
                               EXPECT_TRUE(calls.empty());
                             }});
  ASSERT_TRUE(rt.scenes().loadNow("Fixture"));
  EXPECT_EQ(calls, (Calls{"A.awake", "A.onEnable", "B.awake", "B.onEnable", "C.awake",
                          "C.onEnable"}));
  calls.clear();
  rt.step();
  EXPECT_EQ(calls, (Calls{"A.start", "B.start", "C.start"}));
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationInsideHiddenPanel) {
  GameObject& panel = GameObject::create("Panel");
  panel.setActive(false);
  GameObject& button = GameObject::create("Button", &panel.transform());
  Probe& probe = probeOn(button);
  rt.stepFrames(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(probe.updates, 0);

  panel.setActive(true);
  EXPECT_EQ(calls, (Calls{"Button.awake", "Button.onEnable"}));
  panel.setActive(false);
  panel.setActive(true);
  rt.step();
  EXPECT_EQ(calls, (Calls{"Button.awake", "Button.onEnable", "Button.onDisable",
                          "Button.onEnable", "Button.start"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAndUpdateRunsAtTimeScaleZero) {
  GameObject& o = GameObject::create("O");
  Probe& probe = probeOn(o);
  probe.recordUpdates = true;
  rt.step();
  rt.time().timeScale = 0.0;
  rt.step();
  EXPECT_EQ(calls, (Calls{"O.awake", "O.onEnable", "O.start", "O.update", "O.lateUpdate",
                          "O.update", "O.lateUpdate"}));
  o.setActive(false);
  o.setActive(true);
  rt.step();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "O.start"), 1);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndDisabledOneGetsNoOnEnable) {
  GameObject& o = GameObject::create("O");
  probeOn(o);
  EXPECT_EQ(calls, (Calls{"O.awake", "O.onEnable"}));
  Probe& second = probeOn(o);
  second.setEnabled(false);
  rt.step();
  EXPECT_EQ(second.updates, 0);
  second.setEnabled(true);
  rt.step();
  EXPECT_EQ(second.updates, 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadEmpty) {
  struct Killer : engine::Behaviour {
    engine::Ref<GameObject> victim;
    bool victimAliveAfterDestroy = false;
    void update() override {
      if (!victim) return;
      engine::destroy(*victim);
      victimAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  GameObject& killerObj = GameObject::create("Killer");
  Killer& killer = killerObj.addComponent<Killer>();
  GameObject& victim = GameObject::create("Victim");
  GameObject& child = GameObject::create("Child", &victim.transform());
  Probe& victimProbe = probeOn(victim);
  victimProbe.recordUpdates = true;
  probeOn(child);
  engine::Ref<Probe> probeRef = victimProbe;
  engine::Ref<GameObject> childRef = child;
  rt.step();  // start
  calls.clear();
  killer.victim = victim;
  rt.step();
  EXPECT_TRUE(killer.victimAliveAfterDestroy);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(childRef);
  // The rest of the frame still ran for the destroyed object itself.
  EXPECT_EQ(calls, (Calls{"Victim.update", "Victim.lateUpdate", "Victim.onDisable",
                          "Child.onDisable", "Victim.onDestroy", "Child.onDestroy"}));
  EXPECT_THROW(probeRef->updates++, engine::NullRefError);
}

TEST_F(LifecycleTest, DestroyingAChildOfAHiddenParentNeverWakesIt) {
  GameObject& panel = GameObject::create("Panel");
  panel.setActive(false);
  GameObject& child = GameObject::create("Child", &panel.transform());
  probeOn(child);
  engine::destroy(child);
  rt.stepFrames(3);  // a woken, freed probe would be updated here
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(panel.transform().childCount(), 0);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedOnceAndTheFrameGoesOn) {
  struct Thrower : engine::Behaviour {
    void update() override { throw std::runtime_error("boom"); }
  };
  GameObject& bad = GameObject::create("Bad");
  bad.addComponent<Thrower>();
  GameObject& good = GameObject::create("Good");
  Probe& probe = probeOn(good);
  rt.step();
  EXPECT_EQ(probe.updates, 1);
  ASSERT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("Thrower on 'Bad' threw in update: boom"));
}

// What only shows is left undone in a runtime nobody sees: an update that
// says so leaves the pass after its first call (and its type with it), and
// animators run no IK pass, while their clips still pose. Watched, both go on.
TEST(UnseenRuntime, UpdatesThatOnlyShowLeaveThePassAndAnimatorsSkipTheirIkPass) {
  struct Shows : engine::Behaviour {
    void update() override {
      ++calls;
      if (unseen()) return;
      ++shown;
    }
    int calls = 0, shown = 0;
  };
  struct Hands : engine::Behaviour {
    void onAnimatorIk(int) override { ++passes; }
    int passes = 0;
  };
  for (const bool unseen : {false, true}) {
    SCOPED_TRACE(unseen ? "unseen" : "watched");
    engine::RuntimeOptions options;
    options.unseen = unseen;
    Runtime rt(options);
    Shows& first = GameObject::create("First").addComponent<Shows>();
    GameObject& figure = GameObject::create("Figure");
    GameObject& arm = GameObject::create("Arm", &figure.transform());
    engine::AnimationClip clip;
    clip.key("Arm", engine::TrackProperty::LocalPosition, 0.0f, {0, 0, 0})
        .key("Arm", engine::TrackProperty::LocalPosition, 1.0f, {6, 0, 0});
    auto& animator = figure.addComponent<engine::Animator>();
    animator.addState("Wave", clip);
    Hands& hands = figure.addComponent<Hands>();
    rt.stepFrames(3);
    Shows& later = GameObject::create("Later").addComponent<Shows>();
    rt.stepFrames(2);
    EXPECT_EQ(first.calls, unseen ? 1 : 5);
    EXPECT_EQ(first.shown, unseen ? 0 : 5);
    EXPECT_EQ(later.calls, unseen ? 0 : 2);  // of a type known to leave
    EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::Update), unseen ? 0u : 2u);
    EXPECT_EQ(hands.passes, unseen ? 0 : 5);
    EXPECT_EQ(animator.ikPassCount(), unseen ? 0 : 5);
    EXPECT_NEAR(arm.transform().localPosition().x, 0.5f, 1e-4f);  // posed all the same: 5 frames at 6 m/s
  }
}

// Each frame pass keeps only behaviours that override it, yet the calls keep
// their enable order through disable, re-enable and destruction.
TEST_F(LifecycleTest, PassesCallOnlyOverridersInEnableOrderAcrossEnableDisableDestroy) {
  struct LateOnly : engine::Behaviour {
    explicit LateOnly(Calls* c) : calls(c) {}
    void lateUpdate() override { calls->push_back(name() + ".lateUpdate"); }
    Calls* calls;
  };
  Probe& a = probeOn(GameObject::create("A"));
  GameObject& lateObject = GameObject::create("L");
  lateObject.addComponent<LateOnly>(&calls);
  Probe& b = probeOn(GameObject::create("B"));
  Probe& c = probeOn(GameObject::create("C"));
  for (Probe* p : {&a, &b, &c}) p->recordUpdates = true;
  rt.step();
  rt.step();  // the first frame finds out who overrides what
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::Update), 3u);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::LateUpdate), 4u);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::FixedUpdate), 0u);

  b.setEnabled(false);
  b.setEnabled(true);           // re-enabled: now last
  engine::destroy(c.gameObject());
  rt.step();                    // c still runs this frame
  calls.clear();
  rt.step();
  EXPECT_EQ(calls, (Calls{"A.update", "B.update", "A.lateUpdate", "L.lateUpdate", "B.lateUpdate"}));

  // A new behaviour of a type known not to override update never joins it.
  lateObject.addComponent<LateOnly>(&calls);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::Update), 2u);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::LateUpdate), 4u);
}

// What a behaviour early in the update pass does to a later one, and what
// that one sees of this frame and the next. The passes keep whether a
// behaviour has started beside it, and look at a behaviour after its call
// only when a default callback ran; none of that may change these orders.
TEST(LifecyclePassTest, ChangesMadeDuringAPassTakeEffectInTheirUsualPlace) {
  struct Driver : engine::Behaviour {
    void update() override {
      if (act) std::exchange(act, nullptr)();
    }
    std::function<void()> act;
  };
  struct Scene {
    Driver* driver;
    GameObject* parent;
    Probe* target;
    Probe* last;
  };
  struct Case {
    const char* what;
    std::function<void(Scene&, Calls&)> act;
    Calls thisFrame;
    Calls nextFrame;
  };
  const Calls steady{"T.update", "Z.update", "T.lateUpdate", "Z.lateUpdate"};
  const Calls withoutTarget{"Z.update", "Z.lateUpdate"};
  // Switched off and on again, it goes to the end of each list and, started,
  // runs there.
  const Calls backAtTheEnd{"T.onDisable", "T.onEnable", "Z.update", "T.update", "Z.lateUpdate",
                           "T.lateUpdate"};
  const Calls atTheEnd{"Z.update", "T.update", "Z.lateUpdate", "T.lateUpdate"};
  // Destruction waits for the end of the frame: the target still runs.
  const Calls destroyed{"T.update",     "Z.update",    "T.lateUpdate",
                        "Z.lateUpdate", "T.onDisable", "T.onDestroy"};
  const Case cases[] = {
      {"disable", [](Scene& s, Calls&) { s.target->setEnabled(false); },
       {"T.onDisable", "Z.update", "Z.lateUpdate"}, withoutTarget},
      {"disable and enable",
       [](Scene& s, Calls&) {
         s.target->setEnabled(false);
         s.target->setEnabled(true);
       },
       backAtTheEnd, atTheEnd},
      {"hide the parent", [](Scene& s, Calls&) { s.parent->setActive(false); },
       {"T.onDisable", "Z.update", "Z.lateUpdate"}, withoutTarget},
      {"hide and show the parent",
       [](Scene& s, Calls&) {
         s.parent->setActive(false);
         s.parent->setActive(true);
       },
       backAtTheEnd, atTheEnd},
      {"destroy the object", [](Scene& s, Calls&) { engine::destroy(s.target->gameObject()); },
       destroyed, withoutTarget},
      {"destroy the behaviour", [](Scene& s, Calls&) { engine::destroy(*s.target); }, destroyed,
       withoutTarget},
      // A behaviour added mid-pass wakes at once, waits for start() until the
      // next frame and skips this frame's remaining passes.
      {"add a behaviour",
       [](Scene& s, Calls& calls) {
         s.target->gameObject().addComponent<Probe>(&calls).recordUpdates = true;
       },
       {"T.awake", "T.onEnable", "T.update", "Z.update", "T.lateUpdate", "Z.lateUpdate"},
       {"T.start", "T.update", "Z.update", "T.update", "T.lateUpdate", "Z.lateUpdate",
        "T.lateUpdate"}},
      // Enabled and disabled again before it ever started: no start, no call.
      {"add and disable",
       [](Scene& s, Calls& calls) {
         s.target->gameObject().addComponent<Probe>(&calls).setEnabled(false);
       },
       {"T.awake", "T.onEnable", "T.onDisable", "T.update", "Z.update", "T.lateUpdate",
        "Z.lateUpdate"},
       steady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls calls;
    Runtime rt;
    Scene s{};
    s.driver = &GameObject::create("D").addComponent<Driver>();
    s.parent = &GameObject::create("P");
    s.target = &GameObject::create("T", &s.parent->transform()).addComponent<Probe>(&calls);
    s.last = &GameObject::create("Z").addComponent<Probe>(&calls);
    s.target->recordUpdates = s.last->recordUpdates = true;
    rt.step();
    rt.step();
    calls.clear();
    s.driver->act = [&] { c.act(s, calls); };
    rt.step();
    EXPECT_EQ(calls, c.thisFrame);
    calls.clear();
    rt.step();
    EXPECT_EQ(calls, c.nextFrame);
  }
}

// A behaviour that calls another's default callback keeps its own place:
// only the behaviour whose default ran is dropped from the pass.
TEST_F(LifecycleTest, CallingAnotherBehavioursDefaultCallbackKeepsTheCallerInThePass) {
  struct Plain : engine::Behaviour {};
  struct Caller : engine::Behaviour {
    void update() override {
      ++updates;
      other->update();
      other->lateUpdate();
    }
    engine::Behaviour* other = nullptr;
    int updates = 0;
  };
  Caller& caller = GameObject::create("C").addComponent<Caller>();
  caller.other = &GameObject::create("P").addComponent<Plain>();
  for (int i = 0; i < 3; ++i) rt.step();
  EXPECT_EQ(caller.updates, 3);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::Update), 1u);
  EXPECT_EQ(rt.lifecycle().passCount(engine::Pass::LateUpdate), 0u);
}

TEST_F(LifecycleTest, EmptyRefDereferenceNamesTheType) {
  engine::Ref<Probe> empty;
  try {
    (void)empty->updates;
    FAIL() << "expected NullRefError";
  } catch (const engine::NullRefError& e) {
    EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos);
  }
}

}  // namespace

namespace {

// The walks that wake, switch off and tear down a tree skip the components
// of objects without behaviours; they must still reach the behaviours below
// such objects and those added or removed one by one.
TEST_F(LifecycleTest, TreeWalksReachBehavioursBelowPlainObjectsAndThoseAddedOrRemovedLater) {
  struct Plain : engine::Component {};
  rt.scenes().registerScene({"Tree", 0, [this](engine::Scene& s) {
                               GameObject& plain = s.createObject("Plain");
                               plain.addComponent<Plain>();
                               probeOn(s.createObject("Below", &plain.transform()));
                               s.createObject("Bare");
                             }});
  rt.scenes().registerScene({"Next", 1, [](engine::Scene&) {}});
  ASSERT_TRUE(rt.scenes().loadNow("Tree"));
  GameObject& bare = *GameObject::find("Bare");
  Probe& gone = probeOn(bare);  // added, then removed: the object has none again
  engine::destroy(gone);
  rt.step();
  GameObject& plain = *GameObject::find("Plain");
  probeOn(plain);  // the plain object's first behaviour, added at run time
  rt.step();
  calls.clear();

  plain.setActive(false);
  plain.setActive(true);
  EXPECT_EQ(calls, (Calls{"Plain.onDisable", "Below.onDisable", "Plain.onEnable", "Below.onEnable"}));
  calls.clear();
  rt.scenes().loadNow("Next");
  EXPECT_EQ(calls, (Calls{"Plain.onDisable", "Below.onDisable", "Plain.onDestroy", "Below.onDestroy"}));
}

}  // namespace

namespace {

// A Ref's token is made with the first Ref to an object, however late:
// even one first taken while the object is being destroyed reads empty once
// it is gone, and Refs taken before and after share what they read.
TEST_F(LifecycleTest, RefsFirstTakenLateStillReadEmptyOnceTheirTargetIsGone) {
  struct Grabber : engine::Behaviour {
    engine::Ref<GameObject>* out = nullptr;
    void onDestroy() override { *out = gameObject(); }
  };
  engine::Ref<GameObject> takenInOnDestroy;
  GameObject& doomed = GameObject::create("Doomed");
  doomed.addComponent<Grabber>().out = &takenInOnDestroy;
  GameObject& other = GameObject::create("Other");
  Probe& probe = probeOn(other);
  engine::Ref<Probe> early = probe;
  engine::destroy(doomed);
  engine::destroy(probe);
  rt.step();
  EXPECT_FALSE(takenInOnDestroy);
  EXPECT_FALSE(early);
  engine::Ref<GameObject> late = other;
  EXPECT_TRUE(late);
  engine::destroy(other);
  rt.step();
  EXPECT_FALSE(late);
}

}  // namespace

namespace {

// The object marks which of its first 64 components are behaviours; those
// marks must follow components removed from the middle, and behaviours past
// the first 64 must still get their callbacks.
TEST_F(LifecycleTest, ObjectsWithManyComponentsCallEveryBehaviourLeftAfterRemovals) {
  struct Plain : engine::Component {};
  struct Counter : engine::Behaviour {
    int* disabled = nullptr;
    void onDisable() override { ++*disabled; }
  };
  GameObject& crowd = GameObject::create("Crowd");
  int disabled = 0;
  std::vector<Counter*> counters;
  std::vector<Plain*> plains;
  for (int i = 0; i < 80; ++i) {
    if (i % 3 == 0) {
      plains.push_back(&crowd.addComponent<Plain>());
    } else {
      counters.push_back(&crowd.addComponent<Counter>());
      counters.back()->disabled = &disabled;
    }
  }
  // Remove from the front, across the 64th place and past it.
  for (engine::Component* gone : {static_cast<engine::Component*>(plains[0]),
                                  static_cast<engine::Component*>(counters[0]),
                                  static_cast<engine::Component*>(plains[21]),
                                  static_cast<engine::Component*>(counters[42]),
                                  static_cast<engine::Component*>(counters[50])}) {
    engine::destroy(*gone);
  }
  rt.step();
  EXPECT_EQ(disabled, 3) << "the removed behaviours are switched off as they go";
  disabled = 0;
  crowd.setActive(false);
  EXPECT_EQ(disabled, static_cast<int>(counters.size()) - 3);
  EXPECT_EQ(crowd.components().size(), 81u - 5u);
}

}  // namespace
