// The in-level extras of the level flow: control scheme, gears, cruise
// modes, music and the rewarded unlocks of horns, control switch and music.
#include <array>

#include "game/audio/SoundsManager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/Vehicle_Camera_Angle.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

namespace {
// Controler_GP 0, 1, 2 select touch buttons, steering wheel, gyro.
constexpr std::array<vehicle::MobileScheme, 3> kControlCycle{vehicle::MobileScheme::TouchButtons,
                                                             vehicle::MobileScheme::SteeringWheel,
                                                             vehicle::MobileScheme::Gyro};

// Acts on the vehicle package's current player vehicle, not on Vehicle_Selected, and does nothing
// when there is none. Gear 0 is the forward request and -1 the reverse one. Neutral is cleared and
// semi-automatic mode set on each request.
void changeGear(int gear) {
  vehicle::VehicleController* truck = vehicle::VehicleController::currentPlayerVehicle();
  if (!truck) return;
  truck->startGearChange(gear);
  truck->neutralGear = false;
  truck->semiAutomaticGear = true;
}
}  // namespace

// Steps through the schemes in a ring: 0, 1, 2, then 0 again. The bounds test must come before the
// lookup; a start value of 7 becomes 8 and then 0, and -3 becomes -2 and then 0.
void Game_Manager::Control_Change_GP() {
  ++Controler_GP;
  // A designer start value below 0 joins the cycle at its first step.
  if (Controler_GP >= static_cast<int>(kControlCycle.size()) || Controler_GP < 0) Controler_GP = 0;
  // The same choice of settings object as in awake(), so both write to one place.
  vehicle::Settings& settings = drive_settingss ? *drive_settingss : vehicle::settings();
  settings.mobileScheme = kControlCycle[static_cast<std::size_t>(Controler_GP)];
  GameplayCalls::Event("USER_CLICKED_CONTROL_CHANGE_GAMEPLAY_BUTTON");
}

void Game_Manager::DriveForward() { changeGear(0); }
void Game_Manager::DriveReverse() { changeGear(-1); }

// Shared by both cruise modes. It needs the truck chosen in start(); before that, or without a
// controller on it, nothing changes.
void Game_Manager::SetSpeedMode(float maxRpm, float topWithTrailer, float topWithout) {
  engine::GameObject* truck = Vehicle_Selected.get();
  auto* controller = truck ? truck->getComponent<vehicle::VehicleController>() : nullptr;
  if (!controller) return;
  controller->wheelDrive = vehicle::DriveWheels::All;
  controller->maxEngineRPM = maxRpm;
  const auto* fitting = truck->getComponent<Vehicle_Camera_Angle>();
  // A truck without a Vehicle_Camera_Angle counts as having no trailer. The trailer state is read
  // only at this moment, so coupling later keeps the old top speed until a mode is chosen again.
  controller->topSpeed = fitting && fitting->IsTrailerAttach ? topWithTrailer : topWithout;
}

// With a trailer the top speed becomes 45, without one 20; CruisControlOff gives 30 and 15.
void Game_Manager::CruisControl() { SetSpeedMode(7000.0f, 45.0f, 20.0f); }
void Game_Manager::CruisControlOff() { SetSpeedMode(4000.0f, 30.0f, 15.0f); }

void Game_Manager::PlayDifferentMusicsButton() {
  if (SoundsManager* sounds = GameplayCalls::Sounds()) sounds->PlayGPMusicDifferent();
}

// These four only ask; the matching RewardGivn method runs when the ad's reward callback comes.
void Game_Manager::RewardAdShowLHORN1() { AskForExtra(&Game_Manager::RewardGivnHORN1); }
void Game_Manager::RewardAdShowLHORN2() { AskForExtra(&Game_Manager::RewardGivnHORN2); }
void Game_Manager::RewardAdShowCONTROL() { AskForExtra(&Game_Manager::RewardGivnCONTROL); }
void Game_Manager::RewardAdShowMUSIC() { AskForExtra(&Game_Manager::RewardGivnMusic); }

// Member pointers let one body serve each pair of buttons: the usable one appears and the ad one
// goes. Nothing is stored here, so the unlock lives only in these scene objects.
void Game_Manager::Unlock(Field unlocked, Field locked) {
  GameplayCalls::SetActive(this->*unlocked, true);
  GameplayCalls::SetActive(this->*locked, false);
}

void Game_Manager::RewardGivnHORN1() { Unlock(&Game_Manager::Horn1btn, &Game_Manager::Horn1btnAD); }
void Game_Manager::RewardGivnHORN2() { Unlock(&Game_Manager::Horn2btn, &Game_Manager::Horn2btnAD); }
void Game_Manager::RewardGivnCONTROL() {
  Unlock(&Game_Manager::Controlbtn, &Game_Manager::ControlbtnAD);
}
void Game_Manager::RewardGivnMusic() {
  Unlock(&Game_Manager::MusicChngebtn, &Game_Manager::MusicChngebtnAD);
}

}  // namespace game
