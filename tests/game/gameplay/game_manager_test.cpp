/*
 * Runs the game manager inside the small scene that the fixture builds, and checks what the player
 * would see, what is saved and what is logged. Each test calls build() first, since the manager
 * pointer is null until the scene is loaded, then calls a manager method or lets simulated time
 * pass and reads the panels, preferences and event names. Menu choices and the rewarded flag are
 * statics that outlive a scene, so a test that depends on one sets it before the step that reads
 * it. The parameterised tests run one body over a table of cases for completion and for the panel
 * buttons.
 */
#include "engine/store/prefs.h"
#include "game/menu/RewardedLevelsMange.h"
#include "gameplay_fixture.h"
#include "support/log_capture.h"

namespace gameplay_test {
namespace {

using GameManagerTest = GameplayFixture;
using engine::Prefs;

TEST_F(GameManagerTest, LevelStartPlacesTheTruckEngineOffAndPlaysTheCutScene) {
  build({.level = 1, .vehicle = 2});
  GameObject& truck = *trucks[2];
  EXPECT_EQ(gm->Vehicle_Selected.get(), &truck);
  EXPECT_TRUE(truck.activeSelf());
  EXPECT_FALSE(trucks[0]->activeSelf());
  EXPECT_FALSE(truck.getComponent<vehicle::VehicleController>()->engineRunning);
  // The fixture puts the start of level i at x = 10 * i, so level 1 starts at 10, turned 90
  // degrees.
  EXPECT_NEAR(glm::distance(truck.transform().position(), glm::vec3(10, 0.9f, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(truck.transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(gm->Levels[1]->activeSelf());
  EXPECT_FALSE(gm->Levels[0]->activeSelf());
  EXPECT_FALSE(shown("Drive_convas"));
  EXPECT_FALSE(gm->Drive_camera->activeSelf());
  EXPECT_EQ(gm->CurrentActiveCutScene->state(), timeline::PlayState::Playing);
  EXPECT_EQ(gm->EngineStartBtn->getComponent<engine::Animator>()->currentState(), "engnestrttt");
  // One more than the zero-based level: level 1 gives 2.
  EXPECT_EQ(gm->Level_NumberReward, 2);
  // Compares the whole list, so an extra or repeated event at level start fails here too.
  EXPECT_EQ(events(), std::vector<std::string>{"USER_ENTERED_IN_GAMEPLAY"});
  EXPECT_TRUE(shown("MiniMap"));
  // The two steps bracket the delay: 1.45 s is still before the 1.5 s mark and 1.55 s is past it.
  rt.stepSeconds(1.45);
  EXPECT_TRUE(shown("MiniMap"));
  rt.stepSeconds(0.1);
  EXPECT_FALSE(shown("MiniMap")) << "hidden 1.5 s into the cut scene";
}

TEST_F(GameManagerTest, LevelTwoIsAlwaysPlayedWithTruckOne) {
  // Asks for truck 0 on purpose, so getting truck 1 can only come from the level's own rule.
  build({.level = 2, .vehicle = 0});
  EXPECT_EQ(gm->Vehicle_Selected.get(), trucks[1]);
}

TEST_F(GameManagerTest, TheMenuChoiceIsTakenOnlyWhenAskedForOrWithASoundManager) {
  // build() sets the menu's level but not its vehicle. The 2 here differs from the designer's 1,
  // so the result tells which source was used.
  game::Main_Menu::Vehicle_no = 2;
  build({.level = 3, .vehicle = 1});  // levelNum is 3 as well
  EXPECT_EQ(gm->Vehicle_Number, 1) << "started on its own: the designer values";
  EXPECT_FALSE(gm->Is_From_Main_Menu);
}

TEST_F(GameManagerTest, TheCutSceneEndingHandsOverToDriving) {
  build({.cutSeconds = 2.0});
  rt.stepSeconds(2.1);
  EXPECT_TRUE(shown("Drive_convas"));
  EXPECT_TRUE(gm->Drive_camera->activeSelf());
  // The minimap was hidden at 1.5 s, so seeing it at 2.1 s means the handover switched it on
  // again.
  EXPECT_TRUE(shown("MiniMap"));
  EXPECT_FALSE(gm->CurrentActiveCutScene->gameObject().activeSelf());
  auto* rig = gm->Drive_camera->getComponent<vehicle::VehicleCamera>();
  EXPECT_EQ(rig->targetVehicle.get(), trucks[0]->getComponent<vehicle::VehicleController>());
}

TEST_F(GameManagerTest, AShortCutSceneLeavesTheMinimapHiddenByTheLaterDelay) {
  // The cut scene ends at 1.0 s while the 1.5 s hide is still pending. The minimap is on at 1.1 s
  // and goes off by 1.6 s, after driving has begun.
  build({.cutSeconds = 1.0});
  rt.stepSeconds(1.1);
  EXPECT_TRUE(shown("MiniMap"));
  rt.stepSeconds(0.5);
  EXPECT_FALSE(shown("MiniMap"));
  EXPECT_TRUE(shown("Drive_convas"));
}

TEST_F(GameManagerTest, SkipWithoutAdsDoesNothingAndTheRewardHandsOverAtOnce) {
  build({.cutSeconds = 5.0});
  gm->SkipCutScene(nullptr);
  rt.step();
  EXPECT_FALSE(shown("Drive_convas")) << "no facade: the skip button does nothing";
  // No frame runs between this call and the checks, so the handover has to happen inside the call.
  game::GameplayProbe::skipReward(*gm);
  EXPECT_TRUE(shown("Drive_convas"));
  EXPECT_FALSE(gm->CurrentActiveCutScene->gameObject().activeSelf());
  rt.stepSeconds(6.0);  // the stopped event came too; nothing changes
  EXPECT_TRUE(gm->Drive_camera->activeSelf());
}

// One row of the completion table: the first three fields set up the state, the last three are
// what must hold afterwards.
struct CompleteCase {
  int level;
  int mode1Before;  // -1: absent
  bool fromRewarded;
  int mode1After;
  // Refers to the key "RewardLvl" plus level + 1, so level 6 looks for RewardLvl7.
  bool rewardKeyWritten;
  bool flushed;
};
// Stable, readable test names for ctest.
void PrintTo(const CompleteCase& c, std::ostream* os) {
  *os << "level" << c.level << "_mode1_" << c.mode1Before << (c.fromRewarded ? "_rewarded" : "");
}

class GameManagerCompleteTest : public GameplayFixture,
                                public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(GameManagerCompleteTest, CompletionAddsPointsOpensTheNextLevelAndFlushesOnlyWhenRaised) {
  const CompleteCase c = GetParam();
  build({.level = c.level});
  Prefs::setInt("Points", 50);
  // Skipped for -1, so that row really runs without the key instead of with a stored zero.
  if (c.mode1Before >= 0) Prefs::setInt("Mode1", c.mode1Before);
  // Saving here leaves the store clean, so dirty() at the end speaks only of what Complete_Fun
  // wrote.
  Prefs::save();
  game::RewardedLevelsMange::IsFromRewarded = c.fromRewarded;
  gm->Complete_Fun();
  // Matches the fixture's points table: level 6 earns 700, which makes 750 with the 50 already
  // saved.
  const int points = 100 * (c.level + 1);
  EXPECT_EQ(Prefs::getInt("Points"), 50 + points);
  EXPECT_EQ(gm->points_text->text(), std::to_string(points));
  EXPECT_EQ(gm->Total_Points_text->text(), std::to_string(50 + points));
  EXPECT_EQ(Prefs::getInt("Mode1"), c.mode1After);
  const std::string key = "RewardLvl" + std::to_string(c.level + 1);
  EXPECT_EQ(Prefs::hasKey(key), c.rewardKeyWritten);
  EXPECT_EQ(shown("NextButton"), !c.fromRewarded);
  // Points change in every row, so a store that is still dirty means they were set but not yet
  // written out.
  EXPECT_EQ(!rt.prefs().dirty(), c.flushed);
  EXPECT_TRUE(shown("Complete_Panel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(events().back(), "LEVEL_COMPLETE_FUNCTION_CALLED");
}

// Where Mode1 rises it goes up by one (7 to 8, absent to 1, 4 to 5) and the store is flushed. The
// other two rows keep their value and leave the store dirty.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameManagerCompleteTest,
    ::testing::Values(CompleteCase{6, 7, false, 8, true, true},    // the last one opens
                      CompleteCase{7, 8, false, 8, true, false},   // level 7 never unlocks
                      CompleteCase{0, -1, false, 1, true, true},   // absent counts as 0
                      CompleteCase{1, 5, false, 5, true, false},   // an older level
                      CompleteCase{3, 4, true, 5, false, true}));  // rewarded: no Next, no key

TEST_F(GameManagerTest, FailingShowsThePanelAndFreezesTime) {
  build();
  gm->Faild_Fun();
  EXPECT_TRUE(shown("Failed_Panel"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(events().back(), "LEVEL_FAILED_FUNCTION_CALLED");
}

TEST_F(GameManagerTest, PauseAndResumeSwitchTheTimeScaleAndPanel) {
  build();
  gm->Paused_Fun();
  EXPECT_TRUE(shown("Pause_Panel"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  gm->GP_Buttons_Fun("Resume");
  EXPECT_FALSE(shown("Pause_Panel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  const auto all = events();
  // Earlier events such as the level start are skipped; only the last two and their order matter.
  const std::vector<std::string> tail(all.end() - 2, all.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"USER_CLICKED_LEVEL_PAUSE_BUTTON",
                                            "USER_CLICKED_RESUME_BUTTON"}));
}

// One button name with the scene, menu flag and log entry it must lead to.
struct ButtonCase {
  const char* btn;
  const char* scene;  // after the frame
  bool nextLevel;
  const char* event;  // "" when nothing is logged
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.btn; }

class GameManagerButtonTest : public GameplayFixture,
                              public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(GameManagerButtonTest, PanelButtonsLoadTheirSceneAndLogAfterwards) {
  const ButtonCase c = GetParam();
  build();
  // Lets the clock move on, so a reload gets a clearly later load time than the first one.
  rt.stepSeconds(0.5);
  const double loadedAt = rt.time().sceneLoadTime;
  const std::size_t before = events().size();
  gm->GP_Buttons_Fun(c.btn);
  rt.step();
  EXPECT_EQ(rt.scenes().activeScene().name(), c.scene);
  EXPECT_EQ(game::Main_Menu::IsNextLevel, c.nextLevel);
  // The scene name is Game_Play whether or not it was reloaded; only the load time tells the two
  // apart.
  if (std::string(c.btn) == "Restart") {
    EXPECT_GT(rt.time().sceneLoadTime, loadedAt) << "reloaded, not left as it was";
  }
  const auto all = events();
  if (*c.event) {
    ASSERT_GT(all.size(), before);
    // Looks at the first new event only, because a reloaded level logs its own start event as
    // well.
    EXPECT_EQ(all[before], c.event);
  } else {
    EXPECT_EQ(all.size(), before);
  }
}

// The last row differs from the first only in its capital letter: names are matched by case, and
// an unknown one changes and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GameManagerButtonTest,
    ::testing::Values(ButtonCase{"Home", "Main_Menu", false, "USER_CLICKED_HOME_BUTTON"},
                      ButtonCase{"Next", "Main_Menu", true, "USER_CLICKED_NEXT_BUTTON"},
                      ButtonCase{"Restart", "Game_Play", false, "USER_CLICKED_RESTART_BUTTON"},
                      ButtonCase{"home", "Game_Play", false, ""}));

TEST_F(GameManagerTest, ALevelBeyondTheDesignerArraysLogsOneLineAndStaysIdle) {
  // Created before build(), so errors logged while the scene loads are counted.
  tumblo::test::LogCapture log(rt);
  // Three levels fill indices 0 to 2, which puts level 5 past the end of each designer array.
  build({.levels = 3, .level = 5});
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2) << "the flow and the checkpoints, once each";
  EXPECT_EQ(gm->Vehicle_Selected.get(), nullptr);
  gm->Complete_Fun();  // no points entry either: one more line, no crash
  EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
}

TEST_F(GameManagerTest, CheckpointNoticeShowsForOneAndAHalfSeconds) {
  build();
  gm->CheckPointMangeFunction();
  EXPECT_TRUE(shown("CheckPoint_Panel"));
  EXPECT_TRUE(shown("CheckPointParticles"));
  rt.stepSeconds(1.45);
  EXPECT_TRUE(shown("CheckPoint_Panel"));
  rt.stepSeconds(0.1);
  EXPECT_FALSE(shown("CheckPoint_Panel"));
  EXPECT_FALSE(shown("CheckPointParticles"));
}

}  // namespace
}  // namespace gameplay_test
