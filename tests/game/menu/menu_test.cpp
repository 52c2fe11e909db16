/*
 * Checks the main menu from its start through level selection, panel moves and settings. Most
 * tests build a fixture, set preferences or static flags, step once so that the menu starts, then
 * call a button handler and compare panels, clicks, analytics events and log lines. Order matters:
 * what start reads has to be in place before the first step, and static members such as the level
 * number outlive a menu, so the tests that depend on them set them again.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/store/prefs.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/startup/splash.h"
#include "menu_fixture.h"
#include "platform/vehicle/vehicle_settings.h"

using engine::Prefs;
using game::Main_Menu;
using tumblo::test::child;
using tumblo::test::MenuFixture;

namespace {

// Expected look for a stored Mode1 value on eight buttons: open is that value capped at 8, and
// newest is the last open index. A value of 12 gives 8 open and index 7 marked; 0 gives none open
// and -1, which equals no loop index.
struct LockCase {
  int mode1;
  int open;    // buttons opened
  int newest;  // -1: none marked
};

TEST(MenuLevelLocksTest, OpenLevelsFollowMode1AndTheNewestIsMarked) {
  const LockCase cases[] = {{1, 1, 0}, {4, 4, 3}, {8, 8, 7}, {12, 8, 7}, {0, 0, -1}};
  for (const LockCase& c : cases) {
    MenuFixture f;
    // Written after the fixture has opened the store and before the step in which the menu reads
    // it.
    Prefs::setInt("Mode1", c.mode1);
    Main_Menu& menu = f.build(8);
    f.rt.step();
    for (int i = 0; i < 8; ++i) {
      engine::GameObject& b = menu.LevelButtons[i]->gameObject();
      const bool open = i < c.open;
      EXPECT_EQ(menu.LevelButtons[i]->interactable(), open) << c.mode1 << " level " << i;
      EXPECT_EQ(child(b, 0).activeSelf(), open) << c.mode1 << " level " << i;
      EXPECT_EQ(child(b, 1).activeSelf(), !open);
      // Child 2 is the newest mark and follows a single button, while children 0, 1 and 3 follow
      // open or closed. For a value of 4, buttons 0 to 3 are open but just button 3 carries this
      // mark.
      EXPECT_EQ(child(b, 2).activeSelf(), i == c.newest);
      EXPECT_EQ(child(b, 3).activeSelf(), !open);
      EXPECT_EQ(menu.LevelButtons[i]->image()->sprite(), i == c.newest ? "newest" : "plain");
    }
    // The complaint is expected once, not per missing button: 12 exceeds the eight buttons by four
    // and still yields one line.
    EXPECT_EQ(f.logLines("only 8 level buttons"), c.mode1 > 8 ? 1 : 0);
  }
}

TEST(MenuStartTest, StartShowsTheBackdropResetsTimeAndLogsEntry) {
  MenuFixture f;
  f.addSounds();
  f.build();
  // Time is frozen as a paused level could leave it; the check for 1 below then shows that start
  // restored it.
  engine::Time::setTimeScale(0.0f);
  f.rt.step();
  EXPECT_TRUE(f.menu->Environmnt->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(f.sounds->BG_Musics->clip()->name, "menu");
  // Compares the whole list, so a second event logged during start would fail here too.
  EXPECT_EQ(f.events(), std::vector<std::string>{"USER_ENTERED_IN_MAIN_MENU"});
}

TEST(MenuStartTest, TheSplashFlagIsClearedByTheFirstStartEvenWithoutAdFacade) {
  MenuFixture f;
  game::splash::isfromsplash = true;
  f.build();
  f.rt.step();
  EXPECT_FALSE(game::splash::isfromsplash);
  // The facade is in place for a later start (back from a level): the
  // flag stays clear, so no splash interstitial is asked for again.
  f.addAds();
  // This second menu gets no panels, buttons or texts, so the "threw" count below also covers a
  // start with nothing assigned.
  engine::GameObject::create("Main_Menu").addComponent<Main_Menu>();
  f.rt.step();
  EXPECT_FALSE(game::splash::isfromsplash);
  EXPECT_EQ(f.logLines("threw"), 0);
}

TEST(MenuNextLevelTest, NextAfterLevelFiveStartsSixAndAfterSixShowsTheModeChoice) {
  for (int finished : {5, 6}) {
    MenuFixture f;
    f.rt.scenes().registerScene({"Game_Play", 2, [](engine::Scene&) {}});
    // Both values are static and carry over from the previous pass, so each pass sets them before
    // the menu starts and consumes the flag.
    Main_Menu::levelNum = finished;
    Main_Menu::IsNextLevel = true;
    Main_Menu& menu = f.build();
    f.rt.step();
    EXPECT_FALSE(Main_Menu::IsNextLevel);
    if (finished == 5) {
      EXPECT_EQ(Main_Menu::levelNum, 6);
      EXPECT_EQ(menu.Next_Level_Int, 6);
      EXPECT_TRUE(menu.Loading_Panel->activeSelf());
      // Runs past the 2.5 second loading hold, so the scene change has happened by the next check.
      f.rt.stepSeconds(2.7);
      EXPECT_EQ(f.rt.scenes().activeScene().name(), "Game_Play");
    } else {
      EXPECT_TRUE(menu.Mode_Selection_Panel->activeSelf());
      EXPECT_FALSE(menu.Main_Menu_Panel->activeSelf());
      EXPECT_FALSE(menu.Loading_Panel->activeSelf());
    }
  }
}

TEST(MenuLevelSelectTest, ShowsLoadingAsksForAdsAndLogsTheLevelEvent) {
  MenuFixture f;
  f.addSounds();
  f.addAds();
  f.rt.scenes().registerScene({"Game_Play", 2, [](engine::Scene&) {}});
  Main_Menu& menu = f.build();
  f.rt.step();
  // Drops the lines written during start, so the "threw" count below covers the level selection
  // alone.
  f.log.lines.clear();
  menu.LevelSelect(0);
  EXPECT_EQ(Main_Menu::levelNum, 0);
  EXPECT_TRUE(menu.Loading_Panel->activeSelf());
  EXPECT_EQ(f.clicks(), 1);
  EXPECT_EQ(f.events().back(), "USER_CLICKED0 LEVEL");
  EXPECT_EQ(f.logLines("threw"), 0) << "the ad requests go to the facade quietly";
  // The two steps bracket the hold: 2.4 s is still short of 2.5 s, and 2.4 + 0.3 = 2.7 s is beyond
  // it.
  f.rt.stepSeconds(2.4);
  EXPECT_NE(f.rt.scenes().activeScene().name(), "Game_Play") << "the loading screen holds 2.5 s";
  f.rt.stepSeconds(0.3);
  EXPECT_EQ(f.rt.scenes().activeScene().name(), "Game_Play");
}

// One button name with the panel it leaves, the panel it opens and the event it logs. The back
// flag picks the handler, because forward and back names live in separate tables.
struct MoveCase {
  const char* name;
  bool back;
  const char* hidden;  // "" for none
  const char* shown;
  const char* event;  // "" for click only
};

TEST(MenuDispatchTest, ForwardAndBackTablesSwitchPanelsAndUnknownNamesOnlyClick) {
  // The last three rows show that matching is case-sensitive and per table: "Start" is not
  // "start", and "start" is unknown to BackFun. They expect a click and no event.
  const MoveCase cases[] = {
      {"start", false, "Main_Menu_Panel", "Vehicle_Selection_Panel", "USER_CLICKED_PLAY_BUTTON"},
      {"play", false, "Vehicle_Selection_Panel", "Mode_Selection_Panel",
       "USER_CLICKED_VEHICLE_SELECT_BUTTON"},
      {"exit", false, "Main_Menu_Panel", "Exit_Panel", "USER_CLICKED_EXIT_BUTTON"},
      {"no", false, "Exit_Panel", "Main_Menu_Panel", "USER_CLICKED_EXIT_NO_BUTTON"},
      {"mode1", false, "Mode_Selection_Panel", "Levelselection_MD1", "USER_CLICKED_MODE1_BUTTON"},
      {"mode2", false, "Mode_Selection_Panel", "Levelselection_MD2", "USER_CLICKED_MODE2_BUTTON"},
      {"Modeselectionback", true, "Mode_Selection_Panel", "Vehicle_Selection_Panel",
       "USER_CLICKED_MODE_SELECTION_BACK_BUTTON"},
      {"Mode1lvlselectionback", true, "Levelselection_MD1", "Mode_Selection_Panel",
       "USER_CLICKED_MODE_SELECTION_BACK_BUTTON"},
      {"Mode2lvlselectionback", true, "Levelselection_MD2", "Mode_Selection_Panel",
       "USER_CLICKED_MODE2_LEVEL_BACK_BUTTON"},
      {"Vehicleselectionback", true, "Vehicle_Selection_Panel", "Main_Menu_Panel",
       "USER_CLICKED_VEHICLE_sELECTION_BACK_BUTTON"},
      {"Start", false, "", "", ""},
      {"start", true, "", "", ""},
      {"vehicleselectionback", true, "", "", ""},
  };
  for (const MoveCase& c : cases) {
    MenuFixture f;
    f.addSounds();
    Main_Menu& menu = f.build();
    f.rt.step();
    engine::GameObject* hidden = *c.hidden ? engine::GameObject::find(c.hidden) : nullptr;
    // Switched on first because build leaves the panels other than Main_Menu_Panel inactive;
    // otherwise the inactive check below would hold without any move.
    if (hidden) hidden->setActive(true);
    // Start has already logged its entry event, so the checks compare against this size instead of
    // zero.
    const auto before = f.events().size();
    c.back ? menu.BackFun(c.name) : menu.Main_Menu_Buttons(c.name);
    EXPECT_EQ(f.clicks(), 1) << c.name;
    if (hidden) {
      EXPECT_FALSE(hidden->activeSelf()) << c.name;
      EXPECT_NE(engine::GameObject::find(c.shown), nullptr) << c.name << " shows " << c.shown;
    }
    const auto events = f.events();
    if (*c.event) {
      // Asserted, not merely expected, because the next line reads back(), which is undefined on
      // an empty vector.
      ASSERT_EQ(events.size(), before + 1) << c.name;
      EXPECT_EQ(events.back(), c.event);
    } else {
      EXPECT_EQ(events.size(), before) << c.name << ": click only";
    }
  }
}

TEST(MenuDispatchTest, YesQuitsThenLogs) {
  MenuFixture f;
  Main_Menu& menu = f.build();
  f.rt.step();
  menu.Main_Menu_Buttons("yes");
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_EQ(f.events().back(), "USER_CLICKED_EXIT_YES_BUTTON");
}

TEST(MenuSettingsTest, ControlTypeFollowsTheNameAndEveryNameLogs) {
  MenuFixture f;
  Main_Menu& menu = f.build();
  f.rt.step();
  // Row order matters: "Gyro" is unknown and expects the scheme left by the "gyro" row before it,
  // while still logging its event.
  const std::pair<const char*, vehicle::MobileScheme> cases[] = {
      {"str", vehicle::MobileScheme::SteeringWheel},
      {"gyro", vehicle::MobileScheme::Gyro},
      {"Gyro", vehicle::MobileScheme::Gyro},  // unknown: unchanged
      {"btn", vehicle::MobileScheme::TouchButtons},
  };
  for (const auto& [name, scheme] : cases) {
    const auto before = f.events().size();
    menu.ControlChangeMainMenu(name);
    EXPECT_EQ(vehicle::settings().mobileScheme, scheme) << name;
    ASSERT_EQ(f.events().size(), before + 1) << name;
    EXPECT_EQ(f.events().back(), "USER_CLICKED_CONTROL_MAINMENU_BUTTON");
  }
  EXPECT_EQ(f.clicks(), 0);
}

TEST(MenuSettingsTest, SlidersSetTheSourcesAndWithoutSoundsOneLineEach) {
  MenuFixture f;
  Main_Menu& menu = f.build();
  menu.MusicSlider = engine::GameObject::create("Music").addComponent<engine::Slider>();
  menu.FXSlider = engine::GameObject::create("FX").addComponent<engine::Slider>();
  f.rt.step();
  menu.MusicChngeVolume();
  menu.FXChngeVolume();
  menu.PlayclikSettings();
  // Three calls without a sound manager give one line apiece, and the test goes on to show that
  // the same calls work once one exists.
  EXPECT_EQ(f.logLines("needs the sound manager"), 3);
  // Added after the menu has started and with no step in between, yet the calls below are expected
  // to reach it.
  f.addSounds();
  // Two different values, so that swapped sources would show; both are exact in binary floating
  // point.
  menu.MusicSlider->setValue(0.25f);
  menu.FXSlider->setValue(0.75f);
  menu.MusicChngeVolume();
  menu.FXChngeVolume();
  menu.PlayclikSettings();
  EXPECT_FLOAT_EQ(f.sounds->BG_Musics->volume(), 0.25f);
  EXPECT_FLOAT_EQ(f.sounds->Other_Musics->volume(), 0.75f);
  EXPECT_EQ(f.clicks(), 1);
}

TEST(MenuSettingsTest, LinksClickAndOpenTheAddress) {
  MenuFixture f;
  f.addSounds();
  Main_Menu& menu = f.build();
  f.rt.step();
  menu.Links("https://example.com/tumblo");
  EXPECT_EQ(f.clicks(), 1);
  EXPECT_EQ(engine::App::openedUrls(), std::vector<std::string>{"https://example.com/tumblo"});
}

}  // namespace
