/*
 * Runs the menu's screens and starts the level load. Button handlers look their name up in tables
 * that say which panel to hide, which to show and which event to send. A level choice goes through
 * LevelSelect, which stores it in the static levelNum and starts LoadMyScene. The statics outlive
 * the menu object, so an IsNextLevel set before the menu starts makes start() go on to the
 * following level through NextLvlFun. Opened levels are read from Prefs, and sound and ads are
 * used only when their controllers exist.
 */
#include "game/menu/Main_Menu.h"

#include <array>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/store/prefs.h"
#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "game/common/SceneLayout.h"
#include "game/menu/MenuCalls.h"
#include "game/startup/PlayerPrefIntlizer.h"
#include "game/startup/splash.h"
#include "platform/vehicle/vehicle_settings.h"

namespace game {

int Main_Menu::levelNum = 0;
int Main_Menu::Vehicle_no = 0;
bool Main_Menu::IsNextLevel = false;

namespace {
// Must cover the same statics, with the same values, as the definitions above; one left out would
// carry its old value past a reset.
engine::ProcessResetEntry reset([] {
  Main_Menu::levelNum = 0;
  Main_Menu::Vehicle_no = 0;
  Main_Menu::IsNextLevel = false;
});
// Below this the load is still working; at it, it waits for activation.
constexpr float kReadyProgress = 0.9f;
// The last level whose "Next" goes straight on to the following one.
constexpr int kLastLevelWithNext = 5;

using PanelField = engine::Ref<engine::GameObject> Main_Menu::*;
// One row per button name. Pointers to members, not to panels, let the tables be constants; a
// handler applies them to its own menu with this->*.
struct PanelMove {
  const char* name;
  PanelField hide;  // nullptr: no panel changes
  PanelField show;
  const char* event;
};

// The array size must equal the number of rows: a spare element would have a null name, which
// findMove would compare with a string.
constexpr std::array<PanelMove, 7> kForward{{
    {"start", &Main_Menu::Main_Menu_Panel, &Main_Menu::Vehicle_Selection_Panel,
     "USER_CLICKED_PLAY_BUTTON"},
    {"play", &Main_Menu::Vehicle_Selection_Panel, &Main_Menu::Mode_Selection_Panel,
     "USER_CLICKED_VEHICLE_SELECT_BUTTON"},
    {"yes", nullptr, nullptr, "USER_CLICKED_EXIT_YES_BUTTON"},
    {"no", &Main_Menu::Exit_Panel, &Main_Menu::Main_Menu_Panel, "USER_CLICKED_EXIT_NO_BUTTON"},
    {"exit", &Main_Menu::Main_Menu_Panel, &Main_Menu::Exit_Panel, "USER_CLICKED_EXIT_BUTTON"},
    {"mode1", &Main_Menu::Mode_Selection_Panel, &Main_Menu::Levelselection_MD1,
     "USER_CLICKED_MODE1_BUTTON"},
    {"mode2", &Main_Menu::Mode_Selection_Panel, &Main_Menu::Levelselection_MD2,
     "USER_CLICKED_MODE2_BUTTON"},
}};

constexpr std::array<PanelMove, 4> kBack{{
    {"Modeselectionback", &Main_Menu::Mode_Selection_Panel, &Main_Menu::Vehicle_Selection_Panel,
     "USER_CLICKED_MODE_SELECTION_BACK_BUTTON"},
    {"Mode1lvlselectionback", &Main_Menu::Levelselection_MD1, &Main_Menu::Mode_Selection_Panel,
     "USER_CLICKED_MODE_SELECTION_BACK_BUTTON"},
    {"Mode2lvlselectionback", &Main_Menu::Levelselection_MD2, &Main_Menu::Mode_Selection_Panel,
     "USER_CLICKED_MODE2_LEVEL_BACK_BUTTON"},
    {"Vehicleselectionback", &Main_Menu::Vehicle_Selection_Panel, &Main_Menu::Main_Menu_Panel,
     "USER_CLICKED_VEHICLE_sELECTION_BACK_BUTTON"},
}};

// The size is a template parameter so that one search serves both tables. Names must match
// exactly, including case; an unknown one gives nullptr and the handlers then do nothing beyond
// the click.
template <std::size_t N>
const PanelMove* findMove(const std::array<PanelMove, N>& table, const std::string& name) {
  for (const PanelMove& m : table) {
    if (name == m.name) return &m;
  }
  return nullptr;
}

struct ControlName {
  const char* name;
  vehicle::MobileScheme scheme;
};
constexpr std::array<ControlName, 3> kControls{{
    {"btn", vehicle::MobileScheme::TouchButtons},
    {"str", vehicle::MobileScheme::SteeringWheel},
    {"gyro", vehicle::MobileScheme::Gyro},
}};

// The settings handlers only make sense with the sound manager; without one
// they say so instead of failing.
SoundsManager* settingsSounds(const char* handler) {
  SoundsManager* sounds = SoundsManager::instance.get();
  if (!sounds) engine::Log::warning(std::string("menu: ") + handler + " needs the sound manager");
  return sounds;
}
}  // namespace

void Main_Menu::start() {
  MenuCalls::SetActive(Environmnt.get(), true, "Environmnt");
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayMM_Music();
  // Comes before NextLvlFun, which may start a level load at once.
  engine::Time::setTimeScale(1.0f);  // a level may have left the game paused
  VehicleOwnershipDefaults();
  NextLvlFun();
  if (Is_Level_locked) Levels_Lock();
  // The flag is cleared even when there is no ads controller, so later returns to the menu do not
  // ask for this ad.
  if (splash::isfromsplash) {
    if (AdsController* ads = MenuCalls::Ads()) ads->ShowInterstitialAd_Admob();
    splash::isfromsplash = false;
  }
  if (AdsController* ads = MenuCalls::Ads()) {
    ads->HideAllBanners_Admob();
    ads->ShowBannerAd_Admob(0);
    ads->ShowBannerAd_Admob(1);
  }
  MenuCalls::Event("USER_ENTERED_IN_MAIN_MENU");
}

void Main_Menu::update() {
  UpdateTextCions();
  Update_Buyed_Vehicle();
}

void Main_Menu::SwitchPanels(engine::GameObject* hide, engine::GameObject* show) {
  MenuCalls::SetActive(hide, false, "panel");
  MenuCalls::SetActive(show, true, "panel");
}

void Main_Menu::Main_Menu_Buttons(const std::string& btn) {
  MenuCalls::Click();
  const PanelMove* move = findMove(kForward, btn);
  if (!move) return;
  // Rows name both panels or neither, so testing hide is enough; "yes" is the row with neither.
  if (move->hide) SwitchPanels((this->*(move->hide)).get(), (this->*(move->show)).get());
  if (btn == "start") {
    if (AdsController* ads = MenuCalls::Ads()) ads->ShowInterstitialAd_Admob();
  } else if (btn == "yes") {
    engine::App::quit();  // the runtime saves the store on its way out
  }
  MenuCalls::Event(move->event);
}

void Main_Menu::BackFun(const std::string& btn) {
  MenuCalls::Click();
  const PanelMove* move = findMove(kBack, btn);
  if (!move) return;
  SwitchPanels((this->*(move->hide)).get(), (this->*(move->show)).get());
  MenuCalls::Event(move->event);
}

void Main_Menu::LevelSelect(int levlsint) {
  MenuCalls::Click();
  // Stored before the load begins, so the choice is in place by the time the level scene starts.
  levelNum = levlsint;
  MenuCalls::SetActive(Loading_Panel.get(), true, "Loading_Panel");
  if (AdsController* ads = MenuCalls::Ads()) {
    ads->HideAllBanners_Admob();
    ads->ShowBannerAd_Admob(2);
    ads->ShowBannerAd_Admob(3);
    ads->ShowInterstitialAd_Admob();
  }
  startSequence("LoadMyScene", LoadMyScene("Game_Play"));
  MenuCalls::Event("USER_CLICKED" + std::to_string(levelNum) + " LEVEL");
}

void Main_Menu::NextLvlFun() {
  if (!IsNextLevel) return;
  // Level 5 goes on to 6; from 6 upward, or below 0, the player gets the mode selection panel
  // instead.
  if (levelNum >= 0 && levelNum <= kLastLevelWithNext) {
    Next_Level_Int = levelNum + 1;
    LevelSelect(levelNum + 1);
  } else {
    MenuCalls::SetActive(Mode_Selection_Panel.get(), true, "Mode_Selection_Panel");
    MenuCalls::SetActive(Main_Menu_Panel.get(), false, "Main_Menu_Panel");
  }
  // Cleared on both paths, so the next start of the menu does not jump ahead again.
  IsNextLevel = false;
}

// The stored number is a count while buttons are numbered from 0: a stored 3 opens buttons 0, 1
// and 2 and marks 2 as newest. Zero or a negative number opens none.
void Main_Menu::Levels_Lock() {
  const int stored = engine::Prefs::getInt(PlayerPrefIntlizer::Mode1);
  const int buttons = static_cast<int>(LevelButtons.size());
  int open = stored;
  if (open > buttons) {
    engine::Log::warning("menu: " + std::to_string(stored) + " open levels but only " +
                         std::to_string(buttons) + " level buttons; opened those there are");
    // Keeps the indexing below inside LevelButtons: 12 stored with 10 buttons opens all 10, and
    // button 9 becomes the newest.
    open = buttons;
  }
  for (int i = 0; i < open; ++i) {
    engine::Button* button = LevelButtons[i].get();
    if (!button) {
      engine::Log::warning("menu: level button " + std::to_string(i) + " is missing");
      // A missing button is passed over so that the levels after it still open.
      continue;
    }
    button->setInteractable(true);
    engine::Transform* t = &button->gameObject().transform();
    MenuCalls::SetChildActive(t, SceneLayout::Mode1Button::Open, true);
    MenuCalls::SetChildActive(t, SceneLayout::Mode1Button::Lock, false);
    MenuCalls::SetChildActive(t, SceneLayout::Mode1Button::Shade, false);
  }
  if (open < 1) return;
  engine::Button* newest = LevelButtons[open - 1].get();
  if (!newest) return;
  if (engine::Image* image = newest->image()) image->setSprite(SlectedLvlsprite);
  engine::Transform* marks = &newest->gameObject().transform();
  MenuCalls::SetChildActive(marks, SceneLayout::Mode1Button::Lock, false);
  MenuCalls::SetChildActive(marks, SceneLayout::Mode1Button::Newest, true);
}

void Main_Menu::ControlChangeMainMenu(const std::string& Btn) {
  // A name outside the table leaves the scheme as it is, though the event below is still sent.
  for (const ControlName& c : kControls) {
    if (Btn == c.name) vehicle::setMobileScheme(c.scheme);
  }
  MenuCalls::Event("USER_CLICKED_CONTROL_MAINMENU_BUTTON");
}

void Main_Menu::MusicChngeVolume() {
  SoundsManager* sounds = settingsSounds("MusicChngeVolume");
  if (!sounds || !MusicSlider) return;
  // The slider's value goes straight to the music source; nothing here stores it.
  if (engine::AudioSource* source = sounds->BG_Musics.get()) source->setVolume(MusicSlider->value());
}

void Main_Menu::FXChngeVolume() {
  SoundsManager* sounds = settingsSounds("FXChngeVolume");
  if (!sounds || !FXSlider) return;
  if (engine::AudioSource* source = sounds->Other_Musics.get()) source->setVolume(FXSlider->value());
}

void Main_Menu::PlayclikSettings() {
  if (SoundsManager* sounds = settingsSounds("PlayclikSettings")) sounds->playClick();
}

void Main_Menu::Links(const std::string& link) {
  MenuCalls::Click();
  engine::App::openUrl(link);
}

// The name is taken by value because the sequence outlives the call: a reference to the caller's
// temporary string would dangle after the first wait.
engine::Sequence Main_Menu::LoadMyScene(std::string sceneName) {
  co_await engine::waitSeconds(2.5);
  std::shared_ptr<engine::AsyncOperation> op =
      engine::Runtime::current().scenes().loadAsync(sceneName);
  if (!op) co_return;  // unknown scene: already reported, the menu stays
  // Activation is held back so that the scene cannot switch in before the loop has seen the load
  // become ready.
  op->setAllowSceneActivation(false);
  while (!op->isDone()) {
    // At 0.9 the load waits for permission, so done is not reached until this line gives it; the
    // loop then carries on until the switch is complete.
    if (op->progress() >= kReadyProgress) op->setAllowSceneActivation(true);
    if (loadingLogo) loadingLogo->setFillAmount(op->progress());
    // Gives the frame back to the engine; without it the loop would spin and the logo's fill would
    // not be seen to move.
    co_await engine::nextFrame();
  }
}

}  // namespace game
