/*
 * Checks the player profile screens: which panel appears at start, how name, age, avatar and
 * country are stored and shown, and how the buttons move between profile, logo and menu panels.
 * The fixture reuses the menu fixture's runtime, store, sounds and log but builds no main menu.
 * Preferences have to be set before the first step, when the profile component picks its panel and
 * fills its input fields.
 */
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "game/menu/ProfileManager.h"
#include "menu_fixture.h"

using engine::GameObject;
using engine::Prefs;
using game::ProfileManager;

namespace {

class ProfileFixture : public tumblo::test::MenuFixture {
 public:
  // The base constructor has already opened the preferences. Fields are assigned right after the
  // component is added, ahead of the step that starts it.
  ProfileFixture() {
    profile = &GameObject::create("Profile").addComponent<ProfileManager>();
    // The order is fixed by the indexes used below: objects[0] to objects[3] make up the menu
    // view, 4 is the profile panel and 5 the logo panel. All begin active, so a hidden one was
    // hidden by the component.
    for (const char* n : {"MenuPanel", "MenuObj", "ProfileImg", "CoinImg", "ProfilePanel",
                          "CompanyLogoPanel"}) {
      objects.push_back(&panel(n, true));
    }
    profile->MenuPanel = objects[0];
    profile->MenuObj = objects[1];
    profile->ProfileImg = objects[2];
    profile->CoinImg = objects[3];
    profile->ProfilePanel = objects[4];
    profile->CompanyLogoPanel = objects[5];
    profile->PlayerName = GameObject::create("Name").addComponent<engine::InputField>();
    profile->PlayerAge = GameObject::create("Age").addComponent<engine::InputField>();
    profile->MenuPlayerName = GameObject::create("MenuName").addComponent<engine::Text>();
    profile->MenuPlayerAge = GameObject::create("MenuAge").addComponent<engine::Text>();
    profile->MenuPlayerSelected = GameObject::create("MenuAvatar").addComponent<engine::Image>();
    profile->MenuFlagSelected = GameObject::create("MenuFlag").addComponent<engine::Image>();
    profile->AvatarClicked = GameObject::create("Preview").addComponent<engine::Image>();
    // Three avatars and three flags make 0 to 2 the valid choices. Highlighters start inactive, so
    // an active one comes from a selection.
    for (int i = 0; i < 3; ++i) {
      profile->AvatarSprite.push_back("avatar" + std::to_string(i));
      profile->FlagSprite.push_back("flag" + std::to_string(i));
      profile->avatras.push_back({GameObject::create("A"), &panel("AH" + std::to_string(i), false)});
      profile->country.push_back({GameObject::create("C"), &panel("CH" + std::to_string(i), false)});
    }
  }
  // True only when all four menu parts are active; a false result means at least one is hidden,
  // not that every one is.
  bool menuShown() const {
    return objects[0]->activeSelf() && objects[1]->activeSelf() && objects[2]->activeSelf() &&
           objects[3]->activeSelf();
  }
  ProfileManager* profile;
  // Non-owning pointers, kept in the order of the name list in the constructor.
  std::vector<GameObject*> objects;
};

TEST(ProfileTest, TheProfilePanelComesOncePerLaunch) {
  // With Profilee at 0 the profile panel shows and the menu is hidden; with 1 it is the other way
  // round.
  for (int profilee : {0, 1}) {
    ProfileFixture f;
    Prefs::setInt("Profilee", profilee);
    f.rt.step();
    EXPECT_EQ(f.profile->ProfilePanel->activeSelf(), profilee == 0);
    EXPECT_EQ(f.menuShown(), profilee != 0);
    EXPECT_EQ(f.profile->CompanyLogoPanel->activeSelf(), profilee == 0)
        << "left as the scene has it before the profile";
  }
}

TEST(ProfileTest, EmptyFieldsShowGuestAndEighteen) {
  ProfileFixture f;
  f.rt.step();
  f.profile->ProfileAvatarSave();
  f.profile->MenuProfileDataShow();
  EXPECT_EQ(f.profile->MenuPlayerName->text(), "Guest");
  EXPECT_EQ(f.profile->MenuPlayerAge->text(), "18");
  EXPECT_EQ(Prefs::getInt("Profilee"), 1);
  // Saving a profile also flushes the store, unlike a granted level reward, which leaves it dirty.
  EXPECT_FALSE(f.rt.prefs().dirty());
  EXPECT_EQ(f.profile->MenuPlayerSelected->sprite(), "avatar0");
  EXPECT_EQ(f.profile->MenuFlagSelected->sprite(), "flag0");
}

TEST(ProfileTest, SavingThePrefilledFieldsTwiceDoesNotGrowTheName) {
  ProfileFixture f;
  // Stored before the step, since start copies both values into the input fields.
  Prefs::setString("PlayerName", "Ada");
  Prefs::setString("PlayerAge", "33");
  f.rt.step();
  EXPECT_EQ(f.profile->PlayerName->text(), " Ada") << "prefilled with a leading space";
  // The leading space belongs to the display alone: the field holds " Ada", yet both saves have to
  // store "Ada". Keeping the space would let the name grow with each prefill and save.
  for (int i = 0; i < 2; ++i) f.profile->ProfileAvatarSave();
  EXPECT_EQ(Prefs::getString("PlayerName"), "Ada");
  EXPECT_EQ(Prefs::getString("PlayerAge"), "33");
  f.profile->MenuProfileDataShow();
  EXPECT_EQ(f.profile->MenuPlayerName->text(), " Ada");
  EXPECT_EQ(f.profile->MenuPlayerAge->text(), " 33");
  EXPECT_TRUE(f.profile->CompanyLogoPanel->activeSelf());
  EXPECT_FALSE(f.profile->ProfilePanel->activeSelf());
}

TEST(ProfileTest, ChoicesMoveTheHighlightAndOutOfRangeIsIgnored) {
  ProfileFixture f;
  f.addSounds();
  f.rt.step();
  f.profile->ClickAvatar(2);
  f.profile->ClickCountry(1);
  // With three entries, 7 and -1 are both out of range, so the selections stay at 2 and 1 and one
  // log line is written for each refusal.
  f.profile->ClickAvatar(7);
  f.profile->ClickCountry(-1);
  EXPECT_EQ(ProfileManager::selectedAvatar, 2);
  EXPECT_EQ(ProfileManager::selectedCountry, 1);
  EXPECT_TRUE(f.profile->avatras[2].Highlighter->activeSelf());
  EXPECT_FALSE(f.profile->avatras[0].Highlighter->activeSelf());
  EXPECT_TRUE(f.profile->country[1].Highlighter->activeSelf());
  EXPECT_EQ(f.profile->AvatarClicked->sprite(), "avatar2");
  EXPECT_EQ(f.logLines("is outside"), 2);
  // Refused choices click as well: two accepted and two refused calls make four.
  EXPECT_EQ(f.clicks(), 4);
  f.profile->MenuProfileDataShow();
  EXPECT_EQ(f.profile->MenuFlagSelected->sprite(), "flag1");
}

TEST(ProfileTest, PanelButtonsMoveBetweenProfileLogoAndMenu) {
  ProfileFixture f;
  f.rt.step();
  f.profile->ProfileAvatarSave();
  // Saving leads from the profile to the logo panel; from there LogoBack returns to the profile,
  // while LogoSave below goes on to the menu.
  f.profile->LogoBack();
  EXPECT_TRUE(f.profile->ProfilePanel->activeSelf());
  EXPECT_FALSE(f.profile->CompanyLogoPanel->activeSelf());
  f.profile->ProfileAvatarSave();
  f.profile->LogoSave();
  EXPECT_TRUE(f.menuShown());
  EXPECT_FALSE(f.profile->CompanyLogoPanel->activeSelf());
  f.profile->ChangeNameCountry();
  EXPECT_FALSE(f.menuShown());
  EXPECT_TRUE(f.profile->ProfilePanel->activeSelf());
}

}  // namespace
