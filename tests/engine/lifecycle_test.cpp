#include <gtest/gtest.h>

#include <stdexcept>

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
