/*
 * Checks finding and clicking buttons by the binding of their click listener or by their path in
 * the hierarchy. A lookup by binding must match exactly one active button; otherwise it fails and
 * describes the reason in the optional error string. The fixture builds a canvas with two panels,
 * and every button made by its helper raises the same counter, which shows whether a click really
 * ran.
 */
#include "engine/ui/ui_query.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"

using engine::GameObject;

namespace {

class UiQuery : public ::testing::Test {
 protected:
  engine::Runtime rt;
  // The two panels below take the canvas as parent in their initialisers, so this order of members
  // matters.
  GameObject& canvas = GameObject::create("Canvas");
  GameObject& menu = GameObject::create("Menu", &canvas.transform());
  GameObject& settings = GameObject::create("Settings", &canvas.transform());
  int starts = 0;

  // The binding goes in with the listener and is what findButton matches; the object's name
  // matters only for paths.
  engine::Button& button(GameObject& panel, const char* name, const char* binding) {
    auto& b = GameObject::create(name, &panel.transform()).addComponent<engine::Button>();
    b.onClick.addListener([this] { ++starts; }, binding);
    return b;
  }
};

TEST_F(UiQuery, FindsAndClicksTheOneActiveButtonWithTheBinding) {
  engine::Button& start = button(menu, "Start", "Main_Menu_Buttons:start");
  button(settings, "Back", "Main_Menu_Buttons:back");
  std::string error;
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start", &error), &start);
  EXPECT_TRUE(engine::clickButton("Main_Menu_Buttons:start", &error)) << error;
  EXPECT_EQ(starts, 1);
}

TEST_F(UiQuery, InactiveButtonsDoNotCountSoAHiddenDuplicateIsFine) {
  engine::Button& shown = button(menu, "Start", "Main_Menu_Buttons:start");
  button(settings, "Start", "Main_Menu_Buttons:start");
  // Only the panel is switched off; the duplicate's own active flag is untouched.
  settings.setActive(false);
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start"), &shown);
}

TEST_F(UiQuery, NoneOrSeveralIsAClearError) {
  std::string error;
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start", &error), nullptr);
  EXPECT_NE(error.find("no active button"), std::string::npos) << error;

  button(menu, "Start", "Main_Menu_Buttons:start");
  button(settings, "Start", "Main_Menu_Buttons:start");
  // Two matches make the click refuse instead of picking one, which is why starts is still 0 at
  // the end.
  EXPECT_FALSE(engine::clickButton("Main_Menu_Buttons:start", &error));
  EXPECT_NE(error.find("2 active buttons"), std::string::npos) << error;
  EXPECT_NE(error.find("Canvas/Settings/Start"), std::string::npos) << error;
  EXPECT_EQ(starts, 0);
}

// A hidden panel hides its whole subtree, however deep; the buttons that
// count are listed in hierarchy order, whichever was made first.
TEST_F(UiQuery, AHiddenAncestorHidesDeepButtonsAndSeveralAreListedInHierarchyOrder) {
  GameObject& inner = GameObject::create("Inner", &settings.transform());
  GameObject& deeper = GameObject::create("Deeper", &inner.transform());
  button(deeper, "Start", "Main_Menu_Buttons:start");
  engine::Button& shown = button(menu, "Start", "Main_Menu_Buttons:start");
  settings.setActive(false);
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start"), &shown);
  settings.setActive(true);
  // With Settings active again, Inner alone must be enough to hide the button two levels below it.
  inner.setActive(false);
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start"), &shown);
  inner.setActive(true);
  std::string error;
  EXPECT_EQ(engine::findButton("Main_Menu_Buttons:start", &error), nullptr);
  // The deep button was created first but is listed second, since Menu comes before Settings under
  // the canvas.
  EXPECT_NE(error.find("'Canvas/Menu/Start', 'Canvas/Settings/Inner/Deeper/Start'"), std::string::npos) << error;
}

TEST_F(UiQuery, ByPathAndNotInteractableReportsWhy) {
  engine::Button& start = button(menu, "Start", "Main_Menu_Buttons:start");
  std::string error;
  EXPECT_EQ(engine::findButtonAt("Canvas/Menu/Start", &error), &start);
  // The path leads to a real object, but the button sits on its child, so the lookup fails.
  EXPECT_EQ(engine::findButtonAt("Canvas/Menu", &error), nullptr);
  EXPECT_NE(error.find("has no button"), std::string::npos) << error;

  start.setInteractable(false);
  EXPECT_FALSE(engine::clickButtonAt("Canvas/Menu/Start", &error));
  EXPECT_NE(error.find("not interactable"), std::string::npos) << error;
  start.setInteractable(true);
  EXPECT_TRUE(engine::clickButtonAt("Canvas/Menu/Start", &error)) << error;
  // Only the second click counts; the refused one ran no listener.
  EXPECT_EQ(starts, 1);
}

}  // namespace
