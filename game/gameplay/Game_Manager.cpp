/*
 * Runs a level from loading to its end. awake() settles the level and truck and turns the listed
 * levels and trucks off; start() then checks the lists, places one truck, turns on one level and
 * plays its cut scene. The cut scene's end or a rewarded skip leads to HandOverToDriving, which
 * brings up the driving view. Completing, failing and pausing show a panel with ads, and
 * GP_Buttons_Fun moves on by loading a scene or resuming. The time scale is shared by these steps:
 * failing and pausing set it to 0, resuming and start() set it back to 1.
 */
#include "game/gameplay/Game_Manager.h"

#include "engine/animation/animator.h"
#include "engine/app.h"
#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/store/prefs.h"
#include "engine/time.h"
#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "game/common/PrefKeys.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/Timer.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/RewardedLevelsMange.h"
#include "game/startup/PlayerPrefIntlizer.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

engine::Ref<Game_Manager> Game_Manager::_Instance;

namespace {
// The static reference outlives a scene, so a process reset has to empty it explicitly.
engine::ProcessResetEntry reset([] { Game_Manager::_Instance.reset(); });

constexpr double kMinimapSeconds = 1.5;
constexpr double kCheckPointNoticeSeconds = 1.5;
// Completing levels 0..6 can open one more Mode 1 level; there are 8.
constexpr int kLastUnlockingLevel = 6;
constexpr int kDrivingBanner = 4;
constexpr int kPanelBannerA = 2;
constexpr int kPanelBannerB = 3;
}  // namespace

void Game_Manager::awake() {
  _Instance = this;
  if (GameplayCalls::Sounds() || Is_From_Main_Menu) {
    // The sound manager is kept from the start-up scene: we came through the menu.
    if (GameplayCalls::Sounds()) Is_From_Main_Menu = true;
    // When neither condition holds, the level and truck numbers already set on this object are
    // played.
    Level_Number = Main_Menu::levelNum;
    Vehicle_Number = Main_Menu::Vehicle_no;
  }
  // Counts from 1 where Level_Number counts from 0: level 0 gives 1. Next_Level_Complete_Fun
  // builds its reward key from it.
  Level_NumberReward = Level_Number + 1;
  for (auto& level : Levels) GameplayCalls::SetActive(level, false);
  for (auto& truck : Vehicles_GP) GameplayCalls::SetActive(truck, false);
  vehicle::Settings& settings = drive_settingss ? *drive_settingss : vehicle::settings();
  settings.controllerType =
      engine::App::isMobile() ? vehicle::ControllerType::Mobile : vehicle::ControllerType::Keyboard;
  GameplayCalls::SetActive(MiniMap, true);
}

// Guards the indexing in start(), which must not run before this has passed. It checks list
// lengths only; an entry may still be an empty reference, so start() tests those one by one.
bool Game_Manager::LevelDataInRange(int vehicle) const {
  const char* owner = "Game_Manager";
  return GameplayCalls::InRange(Levels, Level_Number, owner, "Levels") &&
         GameplayCalls::InRange(Starting_point, Level_Number, owner, "Starting_point") &&
         GameplayCalls::InRange(CutScenesAll, Level_Number, owner, "CutScenesAll") &&
         GameplayCalls::InRange(Vehicles_GP, vehicle, owner, "Vehicles_GP");
}

void Game_Manager::start() {
  GameplayCalls::SetActive(Environmnt, true);
  if (SoundsManager* sounds = GameplayCalls::Sounds()) sounds->PlayGPMusic();
  // Failing and pausing leave the scale at 0 and the Restart button does not raise it, so a
  // reloaded level has to do it here.
  engine::Time::setTimeScale(1.0f);

  // The range check below must use this result and not Vehicle_Number, since a level can force its
  // own truck.
  const int truck = GameplayCalls::TruckForLevel(Level_Number, Vehicle_Number);
  if (!LevelDataInRange(truck)) {
    // Nothing to place or play: the scene stays on its environment.
    levelIdle_ = true;
    return;
  }
  Vehicle_Selected = Vehicles_GP[static_cast<std::size_t>(truck)];
  if (EngineStartBtn) {
    if (auto* animator = EngineStartBtn->getComponent<engine::Animator>()) {
      animator->play("engnestrttt");
    }
  }
  engine::GameObject* start = Starting_point[static_cast<std::size_t>(Level_Number)].get();
  if (engine::GameObject* vehicle = Vehicle_Selected.get()) {
    // Without a starting point the truck keeps the pose it has in the scene. Placing comes before
    // activation, so the truck is never active at its old spot.
    if (start) {
      vehicle->transform().setPosition(start->transform().position());
      vehicle->transform().setRotation(start->transform().rotation());
    }
    vehicle->setActive(true);
    if (auto* controller = vehicle->getComponent<vehicle::VehicleController>()) {
      controller->engineRunning = false;  // every level starts with the engine off
    }
  }
  GameplayCalls::SetActive(Levels[static_cast<std::size_t>(Level_Number)], true);
  GameplayCalls::SetActive(Drive_convas, false);
  GameplayCalls::SetActive(Drive_camera, false);

  CurrentActiveCutScene = CutScenesAll[static_cast<std::size_t>(Level_Number)];
  if (timeline::PlayableDirector* cut = CurrentActiveCutScene.get()) {
    engine::Ref<Game_Manager> self(this);
    // The handler is added before the cut scene is turned on below, so a stop cannot slip by
    // unheard.
    cut->stopped.push_back([self](timeline::PlayableDirector& d) {
      // A scene unloading under the cut scene stops it too; there is no
      // driving to hand over to then.
      if (self && self->isActiveAndEnabled()) self->SkipCutSceneManually(&d);
    });
    cut->gameObject().setActive(true);
  }
  // Hides the map that awake() turned on; HandOverToDriving shows it again for driving.
  invoke(&Game_Manager::DelayMinimap, kMinimapSeconds);
  ShowDrivingBanner();
  GameplayCalls::Event("USER_ENTERED_IN_GAMEPLAY");
}

void Game_Manager::ShowDrivingBanner() {
  // Hiding comes first so that the panel banners from AdsShow give way to the single driving
  // banner, as on Resume.
  if (AdsController* ads = GameplayCalls::Ads()) {
    ads->HideAllBanners_Admob();
    ads->ShowBannerAd_Admob(kDrivingBanner);
  }
}

void Game_Manager::DelayMinimap() {
  cancelInvoke(&Game_Manager::DelayMinimap);
  GameplayCalls::SetActive(MiniMap, false);
}

void Game_Manager::HandOverToDriving() {
  // Deactivating a playing cut scene raises its "stopped" event, which comes
  // back here; the steps are the same, so the inner call is skipped.
  if (handingOver_) return;
  handingOver_ = true;
  GameplayCalls::SetActive(Drive_convas, true);
  GameplayCalls::SetActive(Drive_camera, true);
  GameplayCalls::SetActive(MiniMap, true);
  if (CurrentActiveCutScene) CurrentActiveCutScene->gameObject().setActive(false);
  if (Drive_camera && Vehicle_Selected) {
    auto* rig = Drive_camera->getComponent<vehicle::VehicleCamera>();
    auto* controller = Vehicle_Selected->getComponent<vehicle::VehicleController>();
    if (rig && controller) {
      // The target has to be set before the snap, which places the camera by it.
      rig->targetVehicle = controller;
      rig->snapToTarget();
    }
  }
  // Cleared again so that a later call runs in full; a skip reward that arrives after the cut
  // scene has ended simply repeats the steps.
  handingOver_ = false;
}

void Game_Manager::SkipCutSceneManually(timeline::PlayableDirector* /*director*/) {
  HandOverToDriving();
}

void Game_Manager::RewardGivnSkipbtn() { HandOverToDriving(); }

// Asking does not skip by itself: the cut scene plays on until the reward callback arrives, and
// without an ads controller it is not cut short.
void Game_Manager::SkipCutScene(timeline::PlayableDirector* /*director*/) {
  AskForExtra(&Game_Manager::RewardGivnSkipbtn);
}

// Takes the reward as a member function pointer, so the cut scene skip and the in-level unlocks
// share one path. Without an ads controller nothing is granted.
void Game_Manager::AskForExtra(void (Game_Manager::*reward)()) {
  AdsController* ads = GameplayCalls::Ads();
  if (!ads) return;
  // The reward may come after this scene is gone; it then does nothing.
  engine::Ref<Game_Manager> self(this);
  ads->ShowRewardedInterstitialAd_Admob([self, reward] {
    if (Game_Manager* gm = self.get()) (gm->*reward)();
  });
}

void Game_Manager::Complete_Fun() {
  Timer::TimeTicking = false;  // a completed level cannot run out of time
  Update_Game_Points();
  Next_Level_Complete_Fun();
  GameplayCalls::SetActive(Complete_Panel, true);
  AdsShow();
  GameplayCalls::Event("LEVEL_COMPLETE_FUNCTION_CALLED");
}

// Adds the level's points to the stored total on each completion, replays included: 500 stored and
// 100 for the level give 600, which is read back for the text. A level without an entry changes
// neither the total nor the texts.
void Game_Manager::Update_Game_Points() {
  if (!GameplayCalls::InRange(Total_Points, Level_Number, "Game_Manager", "Total_Points")) return;
  const int points = Total_Points[static_cast<std::size_t>(Level_Number)];
  if (points_text) points_text->setText(std::to_string(points));
  const std::string& key = PlayerPrefIntlizer::Points;
  engine::Prefs::setInt(key, engine::Prefs::getInt(key, 0) + points);
  if (Total_Points_text) Total_Points_text->setText(std::to_string(engine::Prefs::getInt(key, 0)));
}

void Game_Manager::Next_Level_Complete_Fun() {
  // Only the Next button and the reward key depend on how the level was entered; the Mode 1 count
  // below is handled either way.
  if (RewardedLevelsMange::IsFromRewarded) {
    GameplayCalls::SetActive(NextButton, false);
  } else {
    GameplayCalls::SetActive(NextButton, true);
    engine::Prefs::setInt(PrefKeys::RewardLvl(Level_NumberReward), 1);
  }
  const std::string& key = PlayerPrefIntlizer::Mode1;
  const int opened = engine::Prefs::getInt(key, 0);
  // Raises the count by one only while this level is at the edge of what is open: level 3 with 4
  // opened gives 5, but with 5 opened 4 >= 5 fails and replaying it changes nothing.
  if (Level_Number >= 0 && Level_Number <= kLastUnlockingLevel && Level_Number + 1 >= opened) {
    engine::Prefs::setInt(key, opened + 1);
    engine::Prefs::save();
  }
}

void Game_Manager::Faild_Fun() {
  GameplayCalls::SetActive(Failed_Panel, true);
  // Stays at 0 until a scene's start() or the Resume button sets it to 1.
  engine::Time::setTimeScale(0.0f);
  AdsShow();
  GameplayCalls::Event("LEVEL_FAILED_FUNCTION_CALLED");
}

void Game_Manager::Paused_Fun() {
  GameplayCalls::SetActive(Pause_Panel, true);
  engine::Time::setTimeScale(0.0f);
  AdsShow();
  GameplayCalls::Event("USER_CLICKED_LEVEL_PAUSE_BUTTON");
}

void Game_Manager::AdsShow() {
  if (AdsController* ads = GameplayCalls::Ads()) {
    ads->HideAllBanners_Admob();
    ads->ShowBannerAd_Admob(kPanelBannerA);
    ads->ShowBannerAd_Admob(kPanelBannerB);
    ads->ShowInterstitialAd_Admob();
  }
}

// The name passed in picks the action, and the match is exact; an unknown name does nothing.
void Game_Manager::GP_Buttons_Fun(const std::string& BTN) {
  auto& scenes = engine::Runtime::current().scenes();
  if (BTN == "Home") {
    scenes.load("Main_Menu");
    GameplayCalls::Event("USER_CLICKED_HOME_BUTTON");
  } else if (BTN == "Restart") {
    // Main_Menu's static choices survive the reload, so awake() picks the same level and truck
    // again.
    scenes.load(scenes.activeScene().buildIndex());
    GameplayCalls::Event("USER_CLICKED_RESTART_BUTTON");
  } else if (BTN == "Resume") {
    // Resume is the one choice that stays in the scene, so it must undo what Paused_Fun did: time,
    // panel and banners.
    engine::Time::setTimeScale(1.0f);
    GameplayCalls::SetActive(Pause_Panel, false);
    ShowDrivingBanner();
    GameplayCalls::Event("USER_CLICKED_RESUME_BUTTON");
  } else if (BTN == "Next") {
    // A static flag, set before the load so that the menu scene can find it.
    Main_Menu::IsNextLevel = true;
    scenes.load("Main_Menu");
    GameplayCalls::Event("USER_CLICKED_NEXT_BUTTON");
  }
}

void Game_Manager::CheckPointMangeFunction() {
  GameplayCalls::SetActive(CheckPoint_Panel, true);
  GameplayCalls::SetActive(CheckPointParticles, true);
  startSequence(Delay_CheckPoint());
}

// Runs as a sequence so the level plays on while the notice is up; the lines after the wait take
// down what CheckPointMangeFunction showed.
engine::Sequence Game_Manager::Delay_CheckPoint() {
  co_await engine::waitSeconds(kCheckPointNoticeSeconds);
  GameplayCalls::SetActive(CheckPoint_Panel, false);
  GameplayCalls::SetActive(CheckPointParticles, false);
}

}  // namespace game
