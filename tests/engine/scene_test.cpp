/*
 * Checks how scenes replace one another and how GameObject lookups answer while objects are
 * renamed, moved, hidden, kept or destroyed. The SceneTest fixture registers two small scenes
 * whose builders count their runs and make one root named after the scene. Tests queue a load or a
 * destroy and step the runtime before looking at the outcome, while loadNow and buildUnwoken
 * change the active scene within the call. The lookups are static and take no runtime, so what
 * they see is the state of the fixture's own.
 */
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "probe.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// Member order matters here: members are destroyed in reverse, so the log capture goes before the
// runtime it was given, and the runtime before the list that probes may still write to.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    for (auto [name, index] : {std::pair{"Menu", 0}, std::pair{"Level", 1}}) {
      // The builder runs on each load, long after this loop, so it copies the name pointer; that
      // stays valid because it points at a string literal. Loading "Menu" thus creates "MenuRoot".
      rt.scenes().registerScene({name, index, [this, name](engine::Scene& s) {
                                   ++builds;
                                   s.createObject(std::string(name) + "Root");
                                 }});
    }
  }
  std::vector<std::string> calls;  // outlives the runtime
  Runtime rt;
  tumblo::test::LogCapture log{rt};
  // Goes up once per run of the Menu or Level builder, so a test can tell a rebuilt scene from one
  // that was merely kept.
  int builds = 0;
};

TEST_F(SceneTest, LoadReplacesTheActiveSceneAtTheEndOfTheFrame) {
  // loadNow needs no step: the root can be found on the next line.
  ASSERT_TRUE(rt.scenes().loadNow("Menu"));
  engine::Ref<GameObject> root = GameObject::find("MenuRoot");
  ASSERT_TRUE(root);
  // Queued by build index, so Menu is still active until the step below ends its frame.
  rt.scenes().load(1);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  rt.step();
  EXPECT_EQ(rt.scenes().activeScene().name(), "Level");
  EXPECT_EQ(rt.scenes().activeScene().buildIndex(), 1);
  EXPECT_FALSE(root) << "objects of an unloaded scene no longer count as live";
  EXPECT_NE(GameObject::find("LevelRoot"), nullptr);
}

// Covers the three ways to ask for a scene that is not registered: by name, by index and
// asynchronously. Each adds one error line, hence the count of 3, and the step afterwards shows
// that no load was left queued.
TEST_F(SceneTest, UnknownSceneLogsOneLineAndKeepsTheActiveScene) {
  rt.scenes().loadNow("Menu");
  EXPECT_FALSE(rt.scenes().load("Nowhere"));
  EXPECT_FALSE(rt.scenes().load(7));
  EXPECT_EQ(rt.scenes().loadAsync("Nowhere"), nullptr);
  rt.step();
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.contains("'Nowhere'"));
  EXPECT_TRUE(log.contains("build index 7"));
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  rt.scenes().loadNow("Menu");
  auto op = rt.scenes().loadAsync("Level");
  ASSERT_NE(op, nullptr);
  // Must be set before the first step, or the load could activate Level before the hold is in
  // place.
  op->setAllowSceneActivation(false);
  float last = 0.0f;
  // Twenty frames are ample for this tiny scene to reach the hold; on the way progress may stand
  // still but must not fall back.
  for (int i = 0; i < 20; ++i) {
    rt.step();
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  op->setAllowSceneActivation(true);
  // One frame is enough once activation is allowed, and the operation can still be asked for its
  // result after the scene has changed.
  rt.step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Level");
}

TEST_F(SceneTest, KeptObjectsSurviveALoadAndAReloadBringsFreshCopies) {
  rt.scenes().loadNow("Menu");
  GameObject& keeper = GameObject::create("Keeper");
  GameObject& child = GameObject::create("KeeperChild", &keeper.transform());
  // The probe sits on the child, not on the kept root, to show that the whole subtree is carried
  // over with its components intact.
  auto& probe = child.addComponent<tumblo::test::Probe>(&calls);
  engine::dontDestroyOnLoad(keeper);
  engine::Ref<GameObject> firstRoot = GameObject::find("MenuRoot");

  // Goes away to Level and back to Menu, so the second Menu has to be built anew: the old root's
  // Ref is empty while a new MenuRoot can be found.
  rt.scenes().load("Level");
  rt.step();
  rt.scenes().load("Menu");
  rt.step();

  EXPECT_EQ(&keeper.scene(), &rt.scenes().keptScene());
  EXPECT_EQ(GameObject::find("Keeper/KeeperChild"), &child);
  EXPECT_TRUE(probe.isActiveAndEnabled());
  EXPECT_FALSE(firstRoot);
  EXPECT_NE(GameObject::find("MenuRoot"), nullptr);
  // Menu, Level and Menu again.
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "KeeperChild.onDestroy"), 0);
}

// Each answer is asked for before the change that follows it, so one
// remembered from before a change would show.
TEST_F(SceneTest, ActiveInHierarchyFollowsEveryChangeAfterItWasAsked) {
  rt.scenes().loadNow("Menu");
  GameObject& top = GameObject::create("Top");
  GameObject& middle = GameObject::create("Middle", &top.transform());
  GameObject& leaf = GameObject::create("Leaf", &middle.transform());
  GameObject& hidden = GameObject::create("Hidden");
  hidden.setActive(false);
  // Asks twice on purpose: the first call may have to work the answer out, the second may repeat a
  // remembered one, and both must agree.
  const auto step = [&](const char* what, bool expected) {
    EXPECT_EQ(leaf.activeInHierarchy(), expected) << what;
    EXPECT_EQ(leaf.activeInHierarchy(), expected) << what << ", asked again";
  };
  step("made under active parents", true);
  top.setActive(false);
  step("its top switched off", false);
  top.setActive(true);
  step("its top back on", true);
  // No question between the two switches: the answer is true before and after, so the pair must
  // leave nothing stale behind.
  middle.setActive(false);
  middle.setActive(true);
  step("its parent off and on again", true);
  // Only the parent changes here, not an active flag; the leaf itself is still switched on, and
  // Hidden alone makes the answer false.
  leaf.transform().setParent(&hidden.transform(), false);
  step("moved under a hidden object", false);
  hidden.setActive(true);
  step("that object shown", true);
  // Makes the leaf a root, so from here its own flag decides, and it also becomes eligible for
  // dontDestroyOnLoad, which takes roots only.
  leaf.transform().setParent(nullptr, false);
  leaf.setActive(false);
  step("a root switched off", false);
  leaf.setActive(true);
  engine::dontDestroyOnLoad(leaf);
  step("kept across loads", true);
  rt.scenes().load("Level");
  rt.step();
  step("after a load, in the kept scene", true);
  GameObject& levelRoot = *GameObject::find("LevelRoot");
  GameObject& onLevel = GameObject::create("OnLevel", &levelRoot.transform());
  // Asked before the parent is destroyed, so an answer for an object about to go has been given as
  // well.
  EXPECT_TRUE(onLevel.activeInHierarchy());
  engine::destroy(levelRoot);
  rt.step();
  EXPECT_EQ(GameObject::find("OnLevel"), nullptr) << "gone with its parent";
  step("after another object's destruction", true);
}

TEST_F(SceneTest, AnObjectShownWhileItsSceneUnloadsDoesNotOutliveIt) {
  // Like a cut scene whose "stopped" handler shows the driving controls.
  struct ShowOnDisable : engine::Behaviour {
    // A Ref rather than a plain pointer, because the other object may already be gone when the
    // scene is torn down; it then tests false and is left alone.
    engine::Ref<GameObject> other;
    void onDisable() override {
      if (other) other->setActive(true);
    }
  };
  rt.scenes().registerScene({"Busy", 5, [this](engine::Scene& s) {
                               GameObject& hidden = s.createObject("Hidden");
                               hidden.addComponent<tumblo::test::Probe>(&calls);
                               // Switched off inside the builder, before the scene wakes, so the
                               // probe has recorded no awake when the unload begins.
                               hidden.setActive(false);
                               s.createObject("Director").addComponent<ShowOnDisable>().other = hidden;
                             }});
  rt.scenes().loadNow("Busy");
  rt.step();
  // Unloading Busy disables Director, whose onDisable shows Hidden in the middle of the teardown.
  // Hidden must neither wake at that point nor be carried into Menu.
  rt.scenes().load("Menu");
  rt.stepFrames(3);  // a freed behaviour left running would be called here
  EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Hidden.awake"), 0);
}

// Catalogs and checks read a scene as its builder leaves it: nothing in it
// wakes, runs or is torn down with callbacks, and objects made through the
// facade still land in it.
TEST_F(SceneTest, AnUnwokenBuildHoldsItsObjectsAndRunsNothingOfThem) {
  rt.scenes().registerScene({"Held", 6, [this](engine::Scene& s) {
                               GameObject& root = s.createObject("HeldRoot");
                               root.addComponent<tumblo::test::Probe>(&calls);
                               // Created through the facade instead of the scene handed to the
                               // builder; the object count of 2 below shows it landed in the same
                               // scene.
                               GameObject::create("HeldChild", &root.transform())
                                   .addComponent<tumblo::test::Probe>(&calls);
                             }});
  ASSERT_TRUE(rt.scenes().buildUnwoken("Held"));
  engine::Scene& held = rt.scenes().activeScene();
  EXPECT_EQ(held.name(), "Held");
  EXPECT_FALSE(held.isLive());
  EXPECT_EQ(held.objectCount(), 2u);
  // An ASSERT, because the next line indexes the first root.
  ASSERT_EQ(held.rootTransforms().size(), 1u);
  EXPECT_EQ(held.rootTransforms()[0]->children().size(), 1u);
  rt.stepFrames(2);
  // Probe records awake, onEnable and start unasked but update only with recordUpdates, so an
  // empty list here means that nothing was woken, enabled or started.
  EXPECT_EQ(calls, std::vector<std::string>{});
  // A failed build leaves the scene held before it in place, and logs the unknown name.
  EXPECT_FALSE(rt.scenes().buildUnwoken("Nowhere"));
  EXPECT_EQ(rt.scenes().activeScene().name(), "Held");
  EXPECT_TRUE(log.contains("'Nowhere'"));
  rt.scenes().loadNow("Menu");
  EXPECT_EQ(calls, std::vector<std::string>{}) << "never woken, so never disabled or destroyed with callbacks";
  EXPECT_NE(GameObject::find("MenuRoot"), nullptr);
}

// The child stays in the active scene, and the refusal is a single warning rather than an error.
// No scene has been loaded here, yet there is already an active one for new objects to land in.
TEST_F(SceneTest, OnlyRootObjectsCanBeKept) {
  GameObject& parent = GameObject::create("P");
  GameObject& child = GameObject::create("C", &parent.transform());
  engine::dontDestroyOnLoad(child);
  EXPECT_EQ(&child.scene(), &rt.scenes().activeScene());
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST_F(SceneTest, FindSkipsInactiveObjectsAndMatchesTagsExactly) {
  GameObject& a = GameObject::create("Finish");
  a.setTag("Finish");
  GameObject& b = GameObject::create("Hidden");
  b.setTag("Finish");
  // Shares its tag with the first object, so the one-element result below shows that the tag
  // search leaves out inactive objects too.
  b.setActive(false);
  EXPECT_EQ(GameObject::find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Finish"), std::vector<GameObject*>{&a});
  // Differs from the tag in case only.
  EXPECT_EQ(GameObject::findWithTag("finish"), nullptr);
}

}  // namespace

namespace {

// Lookups go through the name and tag index; it must follow renames, retags
// and destruction, and still return the first match in hierarchy order.
TEST_F(SceneTest, LookupsFollowRenamesRetagsAndDestructionInHierarchyOrder) {
  // The walk meets Root, Root/Twin and then the root Twin, so the child comes first although it
  // was created last.
  GameObject& first = GameObject::create("Root");
  GameObject& later = GameObject::create("Twin");       // created first...
  GameObject& earlier = GameObject::create("Twin", &first.transform());  // ...but walked first
  later.setTag("Cargo");
  earlier.setTag("Cargo");
  EXPECT_EQ(GameObject::find("Twin"), &earlier);
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Cargo"), (std::vector<GameObject*>{&earlier, &later}));

  // The name and the tag change separately, and the object must leave both old lists: the other
  // Twin then becomes the first match for each.
  earlier.setName("Renamed");
  earlier.setTag("Loose");
  EXPECT_EQ(GameObject::find("Twin"), &later);
  EXPECT_EQ(GameObject::find("Renamed"), &earlier);
  EXPECT_EQ(GameObject::findWithTag("Loose"), &earlier);
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Cargo"), std::vector<GameObject*>{&later});

  // The step is needed before asking again, as destruction is carried out at the end of the frame.
  engine::destroy(later);
  rt.step();
  EXPECT_EQ(GameObject::find("Twin"), nullptr);
  EXPECT_EQ(GameObject::findWithTag("Cargo"), nullptr);

  // A loaded scene's objects replace the old ones; kept objects stay found.
  engine::dontDestroyOnLoad(first);
  rt.scenes().load("Level");
  rt.step();
  EXPECT_NE(GameObject::find("LevelRoot"), nullptr);
  EXPECT_EQ(GameObject::find("Renamed"), &earlier);
}

}  // namespace

namespace {

// The index keeps each object's place on its lists and drops lists left
// empty in sweeps: objects that outlive many names coming and going (and the
// index growing past them) must stay found, renamed and retagged.
TEST_F(SceneTest, TheIndexFollowsObjectsWhileManyNamesComeAndGo) {
  GameObject& keeper = GameObject::create("Keeper");
  keeper.setTag("Kept");
  // Crate names differ from round to round while the tags repeat, so 1500 names come and go once
  // each and every one of the 500 tags is emptied and filled again.
  for (int round = 0; round < 3; ++round) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 500; ++i) {
      made.push_back(&GameObject::create("Crate" + std::to_string(round) + "_" + std::to_string(i)));
      made.back()->setTag("Tag" + std::to_string(i));
    }
    // Object 250 stands for the whole batch, looked up from the middle of it.
    EXPECT_EQ(GameObject::find("Crate" + std::to_string(round) + "_250"), made[250]);
    for (GameObject* o : made) engine::destroy(*o);
    rt.step();
    EXPECT_EQ(GameObject::find("Crate" + std::to_string(round) + "_250"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Tag250"), nullptr);
  }
  EXPECT_EQ(GameObject::find("Keeper"), &keeper);
  EXPECT_EQ(GameObject::findWithTag("Kept"), &keeper);

  keeper.setName("Crate0_7");  // a name whose list was emptied and swept
  keeper.setTag("Tag7");
  EXPECT_EQ(GameObject::find("Crate0_7"), &keeper);
  EXPECT_EQ(GameObject::findWithTag("Tag7"), &keeper);
  EXPECT_EQ(GameObject::find("Keeper"), nullptr);
  EXPECT_EQ(GameObject::findWithTag("Kept"), nullptr);
  // The newcomer shares the name but has no tag. Once keeper is destroyed the name must pass to
  // it, while the tag finds nothing.
  GameObject& twin = GameObject::create("Crate0_7");
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Tag7"), std::vector<GameObject*>{&keeper});
  engine::destroy(keeper);
  rt.step();
  EXPECT_EQ(GameObject::find("Crate0_7"), &twin);
  EXPECT_EQ(GameObject::findWithTag("Tag7"), nullptr);
}

// What each loaded scene's own walk finds first, scene by scene.
GameObject* walkedFirst(Runtime& rt, std::string_view name) {
  // The scenes are taken in the order loadedScenes gives them, and the first one with a match
  // wins. This walk is the reference that findAny is compared with.
  for (engine::Scene* s : rt.scenes().loadedScenes()) {
    if (GameObject* o = s->find(name)) return o;
  }
  return nullptr;
}

// findAny answers from the index what a walk of the loaded scenes meets
// first, hidden objects included, whichever was created first.
TEST_F(SceneTest, FindAnyMeetsWhatTheWalkOfTheLoadedScenesMeetsFirst) {
  // At the first check the active scene's roots are Shared (late), Box and Upper, with one more
  // Shared under Box and one under Upper; the kept scene holds Keeper/Shared. Each later step
  // removes or moves the current first match, so the answer passes from late to deep, then lower,
  // then kept.
  GameObject& keeper = GameObject::create("Keeper");
  GameObject& kept = GameObject::create("Shared", &keeper.transform());
  engine::dontDestroyOnLoad(keeper);
  GameObject& late = GameObject::create("Shared");
  GameObject& box = GameObject::create("Box");
  GameObject& deep = GameObject::create("Shared", &box.transform());
  // Hides deep as well, which findAny must still report.
  box.setActive(false);
  GameObject& lower = GameObject::create("Lower", &deep.transform());
  GameObject& upper = GameObject::create("Upper");
  lower.transform().setParent(&upper.transform());  // moved ahead of its older namesake's walk
  lower.setName("Shared");
  // The active scene before the kept one; roots in order, each depth first.
  const std::vector<std::pair<std::string, GameObject*>> expected = {
      {"Shared", &late}, {"Box", &box}, {"Keeper/Shared", &kept}, {"Box/Shared", &deep}, {"Nothing", nullptr}};
  for (const auto& [name, object] : expected) {
    // Checked against a fixed object as well as the walk, so the two lookups cannot agree on the
    // same wrong answer.
    EXPECT_EQ(GameObject::findAny(name), object) << name;
    EXPECT_EQ(GameObject::findAny(name), walkedFirst(rt, name)) << name;
  }
  EXPECT_EQ(GameObject::find("Box/Shared"), nullptr);  // hidden: find skips it, findAny does not
  engine::destroy(late);
  rt.step();
  EXPECT_EQ(GameObject::findAny("Shared"), &deep);
  EXPECT_EQ(GameObject::findAny("Shared"), walkedFirst(rt, "Shared"));
  // Upper becomes the first root, so its child is now met before the one under Box, without
  // anything being renamed or created.
  upper.transform().setSiblingIndex(0);
  EXPECT_EQ(GameObject::findAny("Shared"), &lower);
  EXPECT_EQ(GameObject::findAny("Shared"), walkedFirst(rt, "Shared"));
  // The load takes every Shared in the active scene with it, leaving the one under Keeper.
  rt.scenes().load("Level");
  rt.step();
  EXPECT_EQ(GameObject::findAny("Shared"), &kept);
  EXPECT_EQ(GameObject::findAny("LevelRoot"), walkedFirst(rt, "LevelRoot"));
  EXPECT_NE(GameObject::findAny("LevelRoot"), nullptr);
}

}  // namespace
