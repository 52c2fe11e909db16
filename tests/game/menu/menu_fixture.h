/*
 * Builds a main menu in code for the tests, with the runtime, preference store, log capture and
 * temporary directory it runs on. Constructing the fixture opens the preferences. A test then
 * writes the preferences or static state it needs, adds sounds or ads if wanted, calls build and
 * steps the runtime, which is when the menu's start reads all that. Afterwards the test drives the
 * menu through the returned reference and reads the results back through the click, event and log
 * counters.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/RewardedLevelsMange.h"
#include "platform/analytics/service.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace game {
// Reaches the reward callbacks the ad facade would call.
struct MenuRewardProbe {
  static void reward(Main_Menu& m) { m.RewardGivnvehicles(); }
  static void reward(RewardedLevelsMange& r) { r.RewardGivnLvls(); }
};
}  // namespace game

namespace tumblo::test {

// Children are addressed by creation order, so an index such as 2 stays right just as long as the
// builder creates them in the same sequence.
inline engine::GameObject& child(engine::GameObject& parent, int i) {
  return parent.transform().getChild(i)->gameObject();
}

// A menu built in code: panels, Mode 1 level buttons with their four marks,
// a garage of trucks, a sound manager and (optionally) the ad facade with
// its request log on.
class MenuFixture {
 public:
  engine::Runtime rt;
  TempDir dir{"tumblo-menu"};
  // Constructed from rt, so it has to stay declared after it: members are initialised in
  // declaration order.
  LogCapture log{rt};
  game::Main_Menu* menu = nullptr;
  game::SoundsManager* sounds = nullptr;

  MenuFixture() { rt.prefs().open(dir.path()); }

  void addSounds() {
    engine::GameObject& o = engine::GameObject::create("Sounds");
    sounds = &o.addComponent<game::SoundsManager>();
    // Music and effects get separate sources on one object, so that a test can tell which of the
    // two volumes a slider changed.
    sounds->BG_Musics = o.addComponent<engine::AudioSource>();
    sounds->Other_Musics = o.addComponent<engine::AudioSource>();
    // The clip name is what clicks() matches on, so renaming it here would make that count drop to
    // zero.
    sounds->Btn_Click = engine::AudioClip::make("click", 0.1);
    sounds->Main_Menu_Music = engine::AudioClip::make("menu", 30);
  }
  void addAds() {
    engine::GameObject::create("Ads").addComponent<game::AdsController>().DebugMode = true;
  }

  engine::GameObject& panel(const std::string& name, bool active) {
    engine::GameObject& p = engine::GameObject::create(name);
    p.setActive(active);
    return p;
  }

  // Builds the menu; its start runs with the first step.
  game::Main_Menu& build(int levelButtons = 8, std::vector<int> prices = {0, 100, 200}) {
    menu = &engine::GameObject::create("Main_Menu").addComponent<game::Main_Menu>();
    menu->Is_Level_locked = true;
    menu->Is_Vehilces_Locked = true;
    // Differs from the "plain" sprite given to the buttons below, which lets a test see exactly
    // which button was marked as newest.
    menu->SlectedLvlsprite = "newest";
    menu->Main_Menu_Panel = panel("Main_Menu_Panel", true);
    menu->Vehicle_Selection_Panel = panel("Vehicle_Selection_Panel", false);
    menu->Mode_Selection_Panel = panel("Mode_Selection_Panel", false);
    menu->Levelselection_MD1 = panel("Levelselection_MD1", false);
    menu->Levelselection_MD2 = panel("Levelselection_MD2", false);
    menu->Exit_Panel = panel("Exit_Panel", false);
    menu->Loading_Panel = panel("Loading_Panel", false);
    menu->Not_Enough_Cashh_Panel = panel("Not_Enough_Cashh_Panel", false);
    menu->Environmnt = panel("Environmnt", false);
    engine::GameObject& logo = engine::GameObject::create("Logo", &menu->Loading_Panel->transform());
    menu->loadingLogo = logo.addComponent<engine::Image>();
    for (int i = 0; i < levelButtons; ++i) {
      engine::GameObject& b = engine::GameObject::create("Level" + std::to_string(i));
      auto& button = b.addComponent<engine::Button>();
      b.addComponent<engine::Image>().setSprite("plain");
      button.setInteractable(false);
      // Marks 1 and 3 on, 0 and 2 off is the closed look, matching the non-interactable button; a
      // level shown as open has therefore been changed by the menu itself.
      for (int c = 0; c < 4; ++c) {
        engine::GameObject::create("Mark" + std::to_string(c), &b.transform()).setActive(c == 1 || c == 3);
      }
      menu->LevelButtons.push_back(button);
    }
    for (std::size_t i = 0; i < prices.size(); ++i) {
      menu->Vehicles.push_back(engine::GameObject::create("Truck" + std::to_string(i)));
      menu->VehiclesSpecs.push_back(engine::GameObject::create("Spec" + std::to_string(i)));
      // The first truck and its spec start visible and the others hidden, so with three prices the
      // active flags are true, false, false.
      menu->Vehicles.back()->setActive(i == 0);
      menu->VehiclesSpecs.back()->setActive(i == 0);
    }
    // Moved only after the loop above, which still needs prices.size() to create one truck and one
    // spec per price.
    menu->Vehicle_Prices = std::move(prices);
    menu->Total_Points_Text = engine::GameObject::create("Total").addComponent<engine::Text>();
    menu->Cars_Points_Text = engine::GameObject::create("Price").addComponent<engine::Text>();
    menu->OWNED_Text = engine::GameObject::create("Owned").addComponent<engine::Text>();
    menu->buy_btn = engine::GameObject::create("Buy").addComponent<engine::Button>();
    menu->select_btn = engine::GameObject::create("Select").addComponent<engine::Button>();
    menu->unlockvehiclebtn = engine::GameObject::create("Unlock");
    return *menu;
  }

  int clicks() const {
    int n = 0;
    // Counts over the mixer's whole history, not since the last call. The const_cast is there
    // because the mixer is looked up through a non-const runtime while this method stays const.
    for (const auto& r : engine::AudioMixer::of(const_cast<engine::Runtime&>(rt)).history()) {
      n += r.clipName == "click";
    }
    return n;
  }
  std::vector<std::string> events() const {
    return analytics::Service::instance().eventNames();
  }
  int logLines(const std::string& fragment) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice still adds one.
    for (const auto& l : log.lines) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
};

}  // namespace tumblo::test
