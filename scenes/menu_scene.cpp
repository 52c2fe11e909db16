// The "Main_Menu" scene: title, garage, mode and level choice, settings,
// exit, loading screen, profile panels and the alert dialog, built from the
// content's menu section.
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/RewardReadyCheck.h"
#include "game/audio/AudioManager_BG.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/RewardedLevelsMange.h"
#include "scenes/game_scenes.h"
#include "scenes/assets/look_library.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/menu_widgets.h"
#include "scenes/sound_parts.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
using W = MenuWidgets;

// The number is the zero-based level index, not the one shown on the button, and both modes use
// the same form.
std::string levelBinding(int level) { return "LevelSelect:" + std::to_string(level); }

// A Mode 1 level button, children in the order of SceneLayout::Mode1Button;
// locked unless the level lock is off.
engine::Button& mode1Button(game::Main_Menu& menu, Transform* parent, int level, bool locked) {
  // Four columns, 400 apart, in two rows: level 5 has column 5 % 4 = 1, so it stands at x -200, y
  // -150. The grid has room for eight levels; index 8 would land on the place of index 4.
  const glm::vec2 at{-600.0f + (level % 4) * 400.0f, level < 4 ? 150.0f : -150.0f};
  engine::Button& b = W::button("Level" + std::to_string(level), parent, "", at,
                                [&menu, level] { menu.LevelSelect(level); }, levelBinding(level));
  Transform* t = &b.gameObject().transform();
  // These children are found by position, so a new image or a changed order here also needs a
  // change in the layout. Open is the opposite of Lock and Shade, while Newest starts hidden in
  // either state.
  W::image("Open", t, "level_open", {0, 0}, {240, 80}).gameObject().setActive(!locked);
  W::image("Lock", t, "lock", {0, 0}, {80, 80}).gameObject().setActive(locked);
  W::image("Newest", t, "level_newest_mark", {0, 50}, {80, 40}).gameObject().setActive(false);
  W::image("Shade", t, "shade", {0, 0}, {260, 90}).gameObject().setActive(locked);
  // Players count from one, so index 0 reads "1"; LevelSelect still gets the index.
  W::label("Number", t, std::to_string(level + 1), {0, 0}, {80, 60});
  // The lock images only change the look; this is what stops a locked level from being pressed.
  b.setInteractable(!locked);
  return b;
}

// The setting a level names, as its button shows it; none for a level in
// the world's own summer day.
const SettingContent* settingOf(const GameContent& content, int level) {
  const std::vector<LevelContent>& levels = content.gameplay.levels;
  // Checked before the cast below, because a negative int turned into size_t would become a huge
  // index. The menu can list a level number that the gameplay content does not have; such a level
  // simply gets no setting.
  if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
  const auto it = content.look.settings.find(levels[static_cast<std::size_t>(level)].setting);
  // An unknown setting name gives null, the same as a level outside the list. The pointer leads
  // into the content, so it is valid only while that content lives and its map entry stays.
  return it != content.look.settings.end() ? &it->second : nullptr;
}

// A Mode 2 level button: the looks of SceneLayout::Mode2Button, then the
// rewarded lock overlay with its own watch-ad button, and the setting's
// glyph beside the number and its caption under it, so the player sees
// where each challenge is.
void mode2Button(game::Main_Menu& menu, Transform* parent, const Mode2LevelContent& level, int slot,
                 const SettingContent* setting) {
  // slot decides the place and level.level the level that is played: level 12 in slot 1 is named
  // "Level12", stands at x -200 and shows "13". The number is copied into the callback, so the
  // callback does not depend on the content entry.
  engine::Button& b =
      W::button("Level" + std::to_string(level.level), parent, "", {-600.0f + slot * 400.0f, 0},
                [&menu, n = level.level] { menu.LevelSelect(n); }, levelBinding(level.level));
  Transform* t = &b.gameObject().transform();
  W::image("Open", t, "level_open", {0, 0}, {240, 80});
  // Starts hidden for every Mode 2 level; unlike the Mode 1 buttons, these take no lock flag when
  // they are built.
  W::image("Locked", t, "level_locked", {0, 0}, {240, 80}).gameObject().setActive(false);
  if (level.rewardedLock) {
    // No handler is given here; the component added to the button carries the level number, which
    // ties the button to its level.
    engine::Button& watch = W::button("RewardLock", t, "Watch ad", {0, -70}, nullptr, "");
    watch.gameObject().addComponent<game::RewardedLevelsMange>().ButtnNum = level.level;
  }
  W::label("Number", t, std::to_string(level.level + 1), {0, 0}, {80, 60});
  // The number label is made above this return, so a level without a setting still gets a complete
  // button.
  if (!setting) return;
  // Caption and picture are tested separately, so a setting may have either one alone.
  if (!setting->caption.empty()) W::label("Setting", t, setting->caption, {30, -45}, {200, 40});
  if (!setting->picture.empty()) W::image("SettingPicture", t, setting->picture, {-90, -8}, {72, 72});
}

// Takes the finished settings panel because its Settings button keeps a reference to it, so that
// panel must be built first and outlive the button.
void titlePanel(game::Main_Menu& menu, Transform* canvas, const MenuContent& content,
                GameObject& settings) {
  // The one panel in this scene file that starts shown; the others are built hidden.
  GameObject& title = W::panel("Main_Menu_Panel", canvas, true);
  Transform* t = &title.transform();
  W::label("Title", t, "TUMBLO", {0, 380}, {800, 120}).setFontSize(72);
  W::button("Start", t, "Play", {0, 100}, [&menu] { menu.Main_Menu_Buttons("start"); },
            "Main_Menu_Buttons:start");
  // Opens the settings without hiding the title, so the settings panel has to be drawn above it;
  // buildMenuScene sees to that.
  W::button("Settings", t, "Settings", {0, -20},
            [&menu, &settings] {
              menu.PlayclikSettings();
              settings.setActive(true);
            },
            "Settings:open");
  W::button("Exit", t, "Exit", {0, -140}, [&menu] { menu.Main_Menu_Buttons("exit"); },
            "Main_Menu_Buttons:exit");
  float x = -500.0f;
  for (const LinkContent& link : content.links) {
    // The address is copied into the callback. The links run in one row 300 apart, starting at x
    // -500, -200, 100, and the row does not wrap.
    W::button("Link_" + link.name, t, link.name, {x, -420},
              [&menu, address = link.address] { menu.Links(address); }, "Links:" + link.address);
    x += 300.0f;
  }
  // Must be set before buildMenuScene adds the share button, which is placed on this panel through
  // the menu's field.
  menu.Main_Menu_Panel = title;
}

// Fills Vehicles, VehiclesSpecs and Vehicle_Prices side by side: index i means the same truck in
// all three. Anything that adds, drops or reorders a truck must treat the three lists alike.
void garagePanel(game::Main_Menu& menu, Transform* canvas, const MenuContent& content, LookLibrary& look) {
  GameObject& garage = W::panel("Vehicle_Selection_Panel", canvas, false);
  Transform* t = &garage.transform();
  // The trucks stand under a root of their own, not under the canvas, so hiding the garage panel
  // does not hide them.
  GameObject& trucks = GameObject::create("Vehicles");
  for (std::size_t i = 0; i < content.trucks.size(); ++i) {
    const GarageTruckContent& truck = content.trucks[i];
    GameObject& body = GameObject::create(truck.object, &trucks.transform());
    addDisplayTruck(body, truck, look);
    // The first truck and its spec text start shown and the rest hidden, so truck and text agree
    // before any arrow is pressed.
    body.setActive(i == 0);
    engine::Text& spec = W::label("Spec_" + truck.object, t, truck.spec, {600, 100}, {400, 300});
    spec.gameObject().setActive(i == 0);
    menu.Vehicles.push_back(body);
    menu.VehiclesSpecs.push_back(spec.gameObject());
    menu.Vehicle_Prices.push_back(truck.price);
  }
  // The argument is a step, not an index: 1 moves forward and -1 moves back through the trucks.
  W::button("Next", t, ">", {800, 0}, [&menu] { menu.Vehicle_Selection(1); }, "Vehicle_Selection:1");
  W::button("Previous", t, "<", {-800, 0}, [&menu] { menu.Vehicle_Selection(-1); },
            "Vehicle_Selection:-1");
  engine::Button& select = W::button("Select", t, "Select", {0, -380}, [&menu] { menu.SelectFun(); },
                                     "SelectFun");
  // Select carries two listeners, SelectFun from its creation and this one, so a single press both
  // selects the truck and sends "play". Removing either leaves half of the action.
  select.onClick.addListener([&menu] { menu.Main_Menu_Buttons("play"); }, "Main_Menu_Buttons:play");
  menu.select_btn = select;
  // Buy lies exactly on Select, just as the price and OWNED texts further down share one place.
  // The menu holds all four, so it can show the one of each pair that fits the current truck.
  menu.buy_btn = W::button("Buy", t, "Buy", {0, -380}, [&menu] { menu.BuyFun(); }, "BuyFun");
  engine::Button& unlock = W::button("Unlock", t, "Watch ad", {320, -380},
                                     [&menu] { menu.RewardAdShowvehicles(); }, "RewardAdShowvehicles");
  // Offered only once the rewarded interstitial it shows can really be shown.
  unlock.gameObject().addComponent<game::RewardReadyCheck>().ShownFormat =
      game::RewardReadyCheck::AdFormat::RewardedInterstitial;
  menu.unlockvehiclebtn = unlock.gameObject();
  menu.Total_Points_Text = W::label("Total_Points_Text", t, "0", {700, 460});
  menu.Cars_Points_Text = W::label("Cars_Points_Text", t, "0", {0, -280});
  menu.OWNED_Text = W::label("OWNED_Text", t, "OWNED", {0, -280});
  W::button("Back", t, "Back", {-800, 460}, [&menu] { menu.BackFun("Vehicleselectionback"); },
            "BackFun:Vehicleselectionback");
  // A child of the garage panel rather than of the canvas, so it disappears together with the
  // garage; made last, it covers the garage's buttons.
  GameObject& poor = W::panel("Not_Enough_Cashh_Panel", t, false);
  W::label("Message", &poor.transform(), "Not enough points", {0, 60});
  W::button("Close", &poor.transform(), "OK", {0, -80}, [&poor] { poor.setActive(false); },
            "Not_Enough_Cashh_Panel:close");
  menu.Not_Enough_Cashh_Panel = poor;
  menu.Vehicle_Selection_Panel = garage;
}

void levelPanels(game::Main_Menu& menu, Transform* canvas, const GameContent& content) {
  GameObject& modes = W::panel("Mode_Selection_Panel", canvas, false);
  W::button("Mode1", &modes.transform(), "Career", {-250, 0},
            [&menu] { menu.Main_Menu_Buttons("mode1"); }, "Main_Menu_Buttons:mode1");
  W::button("Mode2", &modes.transform(), "Challenge", {250, 0},
            [&menu] { menu.Main_Menu_Buttons("mode2"); }, "Main_Menu_Buttons:mode2");
  W::button("Back", &modes.transform(), "Back", {-800, 460},
            [&menu] { menu.BackFun("Modeselectionback"); }, "BackFun:Modeselectionback");
  menu.Mode_Selection_Panel = modes;

  GameObject& md1 = W::panel("Levelselection_MD1", canvas, false);
  // Pushed in level order, so the position in LevelButtons equals the level index. The lock flag
  // is the same for every button, the first level included.
  for (int i = 0; i < content.menu.mode1Levels; ++i) {
    menu.LevelButtons.push_back(mode1Button(menu, &md1.transform(), i, content.flags.levelLock));
  }
  W::button("Back", &md1.transform(), "Back", {-800, 460},
            [&menu] { menu.BackFun("Mode1lvlselectionback"); }, "BackFun:Mode1lvlselectionback");
  menu.Levelselection_MD1 = md1;

  GameObject& md2 = W::panel("Levelselection_MD2", canvas, false);
  for (std::size_t i = 0; i < content.menu.mode2Levels.size(); ++i) {
    const Mode2LevelContent& level = content.menu.mode2Levels[i];
    // The list position only places the button; the setting is looked up by the level's own
    // number, because Mode 2 may list levels in any order.
    mode2Button(menu, &md2.transform(), level, static_cast<int>(i), settingOf(content, level.level));
  }
  W::button("Back", &md2.transform(), "Back", {-800, 460},
            [&menu] { menu.BackFun("Mode2lvlselectionback"); }, "BackFun:Mode2lvlselectionback");
  menu.Levelselection_MD2 = md2;
}

// Builds the hidden panel and returns it, since the caller needs it for the title's Settings
// button and for the drawing order.
GameObject& settingsPanel(game::Main_Menu& menu, Transform* canvas) {
  GameObject& settings = W::panel("Settings_Panel", canvas, false);
  Transform* t = &settings.transform();
  // The return type is spelled out as a reference so that callers work with the slider on the new
  // object and not with a copy.
  auto slider = [&](const char* name, float y) -> engine::Slider& {
    return W::rect(name, t, {0, y}, {600, 40}).addComponent<engine::Slider>();
  };
  engine::Slider& music = slider("MusicSlider", 200);
  engine::Slider& fx = slider("FXSlider", 100);
  // The slider's new value is dropped, as the handlers take no argument. They depend on the slider
  // references given to the volumes object and the menu further down.
  music.onValueChanged.addListener([&menu](float) { menu.MusicChngeVolume(); },
                                   "Main_Menu:MusicChngeVolume");
  fx.onValueChanged.addListener([&menu](float) { menu.FXChngeVolume(); }, "Main_Menu:FXChngeVolume");
  // On an object of its own, outside the hidden panel: it stores the first
  // launch's volumes and restores the sliders as the menu starts.
  auto& volumes = GameObject::create("AudioManager_BG").addComponent<game::AudioManager_BG>();
  steer(volumes, volumeTargets());
  volumes.Bg_Slider = music;
  volumes.Sound_Effect_Slider = fx;
  // Both sliders call the same Update_Sound, which is not told which one moved. Together with the
  // listeners above, each slider has two: one for the menu and one for the volumes.
  for (engine::Slider* s : {&music, &fx}) {
    s->onValueChanged.addListener([&volumes](float) { volumes.Update_Sound(); },
                                  "AudioManager_BG:Update_Sound");
  }
  menu.MusicSlider = music;
  menu.FXSlider = fx;
  // The first word of each pair is the command sent to ControlChangeMainMenu and also part of the
  // object name; the second is only the caption and can be reworded freely.
  const std::pair<const char*, const char*> controls[] = {
      {"btn", "Buttons"}, {"str", "Wheel"}, {"gyro", "Tilt"}};
  float x = -300.0f;
  for (const auto& [name, caption] : controls) {
    W::button(std::string("Control_") + name, t, caption, {x, -60},
              [&menu, n = std::string(name)] { menu.ControlChangeMainMenu(n); },
              std::string("ControlChangeMainMenu:") + name);
    x += 300.0f;
  }
  // Mirrors the title's Settings button: the same PlayclikSettings call, then the panel is hidden
  // instead of shown.
  W::button("Close", t, "Done", {0, -300},
            [&menu, &settings] {
              menu.PlayclikSettings();
              settings.setActive(false);
            },
            "Settings:close");
  return settings;
}

// Both panels go on the canvas after the others, so when they are shown they cover the title,
// garage and level panels.
void exitAndLoading(game::Main_Menu& menu, Transform* canvas) {
  GameObject& exit = W::panel("Exit_Panel", canvas, false);
  W::label("Question", &exit.transform(), "Leave the game?", {0, 120});
  W::button("Yes", &exit.transform(), "Yes", {-200, -60}, [&menu] { menu.Main_Menu_Buttons("yes"); },
            "Main_Menu_Buttons:yes");
  W::button("No", &exit.transform(), "No", {200, -60}, [&menu] { menu.Main_Menu_Buttons("no"); },
            "Main_Menu_Buttons:no");
  menu.Exit_Panel = exit;

  GameObject& loading = W::panel("Loading_Panel", canvas, false);
  engine::Image& logo = W::image("loadingLogo", &loading.transform(), "loading_ring", {0, 0}, {200, 200});
  // A filled image shows only a share of itself, so at 0 the ring starts empty. The menu gets the
  // image itself, not just the panel, so that it can raise the amount.
  logo.setType(engine::ImageType::Filled);
  logo.setFillAmount(0.0f);
  W::label("Loading", &loading.transform(), "Loading...", {0, -180});
  menu.Loading_Panel = loading;
  menu.loadingLogo = logo;
}

}  // namespace

// The order of the calls matters: settings come before the title that refers to them, the title
// before the share button placed on it, and what is added to the canvas last is drawn on top.
void buildMenuScene(engine::Scene& scene, const GameAssets& assets) {
  const GameContent& content = assets.content;
  GameObject& canvasObject = scene.createObject("Canvas");
  canvasObject.addComponent<engine::Canvas>();
  auto& canvasRect = canvasObject.addComponent<engine::RectTransform>();
  // Gives the canvas rectangle the canvas's own reference size, so the panels below it are laid
  // out in the same units.
  canvasRect.setSizeDelta(canvasObject.getComponent<engine::Canvas>()->referenceSize());
  Transform* canvas = &canvasObject.transform();

  // The profile starts before the menu: on the next-level path the menu's
  // own panel choice must come last.
  GameObject& profileObject = scene.createObject("ProfileManager");
  GameObject& menuObject = scene.createObject("Main_Menu");
  auto& menu = menuObject.addComponent<game::Main_Menu>();
  // The same flag also goes to levelPanels through the content, so the menu's own state and the
  // look of the Mode 1 buttons start in agreement.
  menu.Is_Level_locked = content.flags.levelLock;
  menu.Is_Vehilces_Locked = content.flags.vehicleLock;
  menu.SlectedLvlsprite = content.menu.newestLevelSprite;
  GameObject& backdrop = addShowcase(scene, canvas, content.menu, *assets.look, *assets.land);
  menu.Environmnt = backdrop;

  addControlSound(volumeTargets());
  GameObject& settings = settingsPanel(menu, canvas);
  titlePanel(menu, canvas, content.menu, settings);
  addShareButton(&menu.Main_Menu_Panel->transform(), content.menu);
  garagePanel(menu, canvas, content.menu, *assets.look);
  levelPanels(menu, canvas, content);
  exitAndLoading(menu, canvas);
  // The panel was built before the title and would be drawn beneath it. With nine children on the
  // canvas it moves to index 8, the last; widgets added to the canvas after this line still come
  // above it, so the call has to stay behind the panels it should cover.
  settings.transform().setSiblingIndex(canvas->childCount() - 1);  // drawn over the title
  buildProfile(profileObject, menu, canvas, content.menu);
  W::bannerSpaces(canvas);
  addAlertDialog(scene, canvas);
  addServiceStubs(scene);
  if (content.ads.testPanel) addAdTestPanel(canvas);
  stopShowcaseOnInput(backdrop, canvas);
}

}  // namespace scenes
