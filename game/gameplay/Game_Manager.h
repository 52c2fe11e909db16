#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "platform/timeline/playable_director.h"
#include "platform/vehicle/vehicle_settings.h"

namespace game {

struct GameplayProbe;

// The level flow of "Game_Play": picks the level and truck, places the truck,
// plays the intro cut scene, and ends the level (complete, failed, paused)
// with its panel, ads and event. Also the in-level extras (controls, gears,
// cruise modes, music, horns and their rewarded unlocks).
class Game_Manager : public engine::Behaviour {
 public:
  static engine::Ref<Game_Manager> _Instance;

  bool Is_From_Main_Menu = false;
  engine::Ref<engine::GameObject> Vehicle_Selected;
  engine::Ref<engine::GameObject> Drive_camera;
  engine::Ref<engine::GameObject> Drive_convas;
  std::vector<engine::Ref<engine::GameObject>> Levels;
  std::vector<engine::Ref<engine::GameObject>> Vehicles_GP;
  std::vector<engine::Ref<engine::GameObject>> Starting_point;
  int Vehicle_Number = 0;
  int Level_Number = 0;
  int Level_NumberReward = 0;
  engine::Ref<engine::GameObject> Complete_Panel;
  engine::Ref<engine::GameObject> Failed_Panel;
  engine::Ref<engine::GameObject> Pause_Panel;
  engine::Ref<engine::GameObject> BeforeComplete_Panel;
  engine::Ref<engine::GameObject> CheckPoint_Panel;
  engine::Ref<engine::GameObject> NextButton;
  std::vector<int> Total_Points;
  engine::Ref<engine::Text> points_text;
  engine::Ref<engine::Text> Total_Points_text;
  int Controler_GP = 0;
  // The vehicle package's settings; the package's own when left empty.
  vehicle::Settings* drive_settingss = nullptr;
  engine::Ref<engine::GameObject> FadeImg;
  engine::Ref<engine::GameObject> FinishParticles;
  engine::Ref<engine::GameObject> MiniMap;
  engine::Ref<engine::GameObject> CheckPointParticles;
  engine::Ref<engine::GameObject> EngineStartBtn;
  engine::Ref<engine::GameObject> Environmnt;
  std::vector<engine::Ref<timeline::PlayableDirector>> CutScenesAll;
  engine::Ref<timeline::PlayableDirector> CurrentActiveCutScene;
  engine::Ref<engine::GameObject> Horn1btnAD, Horn1btn, Horn2btnAD, Horn2btn;
  engine::Ref<engine::GameObject> ControlbtnAD, Controlbtn, MusicChngebtnAD, MusicChngebtn;

  void awake() override;
  void start() override;

  // Cut scene: the skip button asks for a rewarded ad; the player's
  // "stopped" event hands over to driving. The arguments are not used.
  void SkipCutScene(timeline::PlayableDirector* director);
  void SkipCutSceneManually(timeline::PlayableDirector* director);
  void DelayMinimap();

  void Complete_Fun();
  void Faild_Fun();
  void Paused_Fun();
  void GP_Buttons_Fun(const std::string& BTN);
  void AdsShow();
  void CheckPointMangeFunction();

  // In-level controls and rewarded extras.
  void Control_Change_GP();
  void DriveForward();
  void DriveReverse();
  void CruisControl();
  void CruisControlOff();
  void PlayDifferentMusicsButton();
  void RewardAdShowLHORN1();
  void RewardAdShowLHORN2();
  void RewardAdShowCONTROL();
  void RewardAdShowMUSIC();

 private:
  friend struct GameplayProbe;
  using Field = engine::Ref<engine::GameObject> Game_Manager::*;

  void RewardGivnSkipbtn();
  void Update_Game_Points();
  void Next_Level_Complete_Fun();
  engine::Sequence Delay_CheckPoint();
  void RewardGivnHORN1();
  void RewardGivnHORN2();
  void RewardGivnCONTROL();
  void RewardGivnMusic();

  // The steps shared by the cut scene's end and its rewarded skip.
  void HandOverToDriving();
  bool LevelDataInRange(int vehicle) const;
  void SetSpeedMode(float maxRpm, float topWithTrailer, float topWithout);
  void AskForExtra(void (Game_Manager::*reward)());
  void Unlock(Field unlocked, Field locked);
  void ShowDrivingBanner();

  bool handingOver_ = false;
  bool levelIdle_ = false;
};

}  // namespace game
