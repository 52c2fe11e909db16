#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

struct MenuRewardProbe;

// The main menu's controller: panels, Mode 1 level locks, level choice and
// loading, settings, and the garage. Its class-wide values carry the
// player's choices into the level scene.
class Main_Menu : public engine::Behaviour {
 public:
  bool Is_Level_locked = false;
  bool Is_Vehilces_Locked = false;
  static bool IsNextLevel;
  // The garage's three parallel arrays; Vehicles decides the range.
  std::vector<engine::Ref<engine::GameObject>> Vehicles;
  std::vector<engine::Ref<engine::GameObject>> VehiclesSpecs;
  std::vector<int> Vehicle_Prices;
  // Mode 1 level buttons, element i is level i. Children by index: 0 open
  // look, 1 lock mark, 2 newest mark, 3 hidden when open.
  std::vector<engine::Ref<engine::Button>> LevelButtons;
  int Next_Level_Int = 0;
  int Selected_Car_No_Int = 0;
  engine::Ref<engine::GameObject> Mode_Selection_Panel;
  engine::Ref<engine::GameObject> Not_Enough_Cashh_Panel;
  engine::Ref<engine::GameObject> Loading_Panel;
  engine::Ref<engine::GameObject> Main_Menu_Panel;
  engine::Ref<engine::GameObject> Vehicle_Selection_Panel;
  engine::Ref<engine::GameObject> Levelselection_MD1;
  engine::Ref<engine::GameObject> Levelselection_MD2;
  engine::Ref<engine::GameObject> Exit_Panel;
  engine::Ref<engine::GameObject> unlockvehiclebtn;
  engine::Ref<engine::Text> Total_Points_Text;
  engine::Ref<engine::Text> Cars_Points_Text;
  engine::Ref<engine::Text> OWNED_Text;
  engine::Ref<engine::Button> buy_btn;
  engine::Ref<engine::Button> select_btn;
  // Its fill amount shows the loading progress.
  engine::Ref<engine::Image> loadingLogo;
  static int levelNum;
  static int Vehicle_no;
  std::string SlectedLvlsprite;
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> FXSlider;
  engine::Ref<engine::GameObject> Environmnt;

  void start() override;
  void update() override;

  void Main_Menu_Buttons(const std::string& btn);
  void BackFun(const std::string& btn);
  void LevelSelect(int levlsint);
  void NextLvlFun();
  void Levels_Lock();
  void ControlChangeMainMenu(const std::string& Btn);
  void MusicChngeVolume();
  void FXChngeVolume();
  void PlayclikSettings();
  void Links(const std::string& link);

  // Garage.
  void Vehicle_Selection(int value);
  void SelectFun();
  void BuyFun();
  void RewardAdShowvehicles();
  void Update_Buyed_Vehicle();
  void UpdateTextCions();

  // The loading sequence: a pause for the loading screen, then the scene
  // loads in the background and switches in once it is ready.
  engine::Sequence LoadMyScene(std::string sceneName);

 private:
  friend struct MenuRewardProbe;

  void RewardGivnvehicles();
  void VehicleOwnershipDefaults();
  // The ownership key of a truck, or "" (with one log line) outside the array.
  std::string OwnershipKey(int vehicle) const;
  void ShowVehicle(int vehicle, bool shown);
  void SwitchPanels(engine::GameObject* hide, engine::GameObject* show);
};

}  // namespace game
