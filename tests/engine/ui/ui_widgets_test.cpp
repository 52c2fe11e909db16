/*
 * Checks when the UI widgets raise their events: buttons, sliders, toggles, input fields and event
 * triggers, along with the event type that holds their listeners. Most tests attach a listener
 * that records its calls, drive the widget, and compare the record with the expected calls in
 * order. What separates the cases is who makes the change, code or the player, and whether the
 * value really changed. Image has no event here and is checked for its limits alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "support/log_capture.h"

using engine::GameObject;

namespace {

// One row of the click table: four switches, then the expected outcome. Apart from the usable row,
// each turns off a single switch, so a failure points at the condition that was missed.
struct ButtonCase {
  const char* name;
  bool parentActive;
  bool selfActive;
  bool enabled;
  bool interactable;
  bool clicks;
};

class UiButtonClick : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(UiButtonClick, ClickRaisesOnlyWhenActiveEnabledAndInteractable) {
  const ButtonCase& c = GetParam();
  engine::Runtime rt;
  GameObject& panel = GameObject::create("Panel");
  GameObject& object = GameObject::create("Start", &panel.transform());
  auto& button = object.addComponent<engine::Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; }, "Main_Menu_Buttons:start");
  // The button's object keeps its own active flag when the panel is off, so this row shows that
  // the parent's state counts too.
  panel.setActive(c.parentActive);
  object.setActive(c.selfActive);
  button.setEnabled(c.enabled);
  button.setInteractable(c.interactable);
  rt.step();

  // The return value and the listener are checked separately, since a click could report one thing
  // and do another.
  EXPECT_EQ(button.click(), c.clicks);
  EXPECT_EQ(clicks, c.clicks ? 1 : 0);
}

// The last argument names each test after its row; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiButtonClick,
    ::testing::Values(ButtonCase{"Usable", true, true, true, true, true},
                      ButtonCase{"ParentInactive", false, true, true, true, false},
                      ButtonCase{"SelfInactive", true, false, true, true, false},
                      ButtonCase{"ComponentDisabled", true, true, false, true, false},
                      ButtonCase{"NotInteractable", true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiEvent, ListenersRunInOrderAndAThrowingOneIsLoggedWithoutStoppingTheRest) {
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  engine::Event<int> event;
  std::vector<int> seen;
  event.addListener([&](int v) { seen.push_back(v); }, "first");
  event.addListener([](int) { throw std::runtime_error("boom"); }, "Menu:broken");
  event.addListener([&](int v) { seen.push_back(v * 10); }, "third");
  event.invoke(4);
  // The third listener turns 4 into 40, which shows that it still ran, with the same argument,
  // after the second had thrown.
  EXPECT_EQ(seen, (std::vector<int>{4, 40}));
  // The binding given with the listener appears in the log, which tells the maintainer which one
  // threw.
  EXPECT_TRUE(log.contains("Menu:broken"));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);

  // Listeners are removed by binding, and the result is how many went.
  EXPECT_EQ(event.removeListeners("third"), 1);
  EXPECT_TRUE(event.hasBinding("first"));
  EXPECT_FALSE(event.hasBinding("third"));
  event.removeAllListeners();
  EXPECT_EQ(event.listenerCount(), 0);
}

TEST(UiEvent, ListenerAddedWhileRaisingRunsFromTheNextRaise) {
  engine::Event<> event;
  int late = 0;
  // Each raise adds one more listener. The first raise adds one without running it; the second
  // runs that one and adds another, so late is 1 and not 2.
  event.addListener([&] { event.addListener([&] { ++late; }); });
  event.invoke();
  EXPECT_EQ(late, 0);
  event.invoke();
  EXPECT_EQ(late, 1);
}

class UiSlider : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::Slider& slider = GameObject::create("Music").addComponent<engine::Slider>();
  std::vector<float> changes;
  // Listening starts before each test body, so every change a test makes is recorded.
  void SetUp() override {
    slider.onValueChanged.addListener([this](float v) { changes.push_back(v); }, "Sound:Update");
  }
};

TEST_F(UiSlider, RaisesOnlyWhenTheValueChanges) {
  slider.setValue(0.5f);
  slider.setValue(0.5f);  // same value: nothing
  slider.setValue(3.0f);  // clamped to 1
  slider.setValue(7.0f);  // still 1: nothing
  // Moves the value silently, so 0.25 is missing from the recorded changes although it is the
  // final value.
  slider.setValueWithoutNotify(0.25f);
  slider.setValue(0.25f);  // already there: nothing
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
}

TEST_F(UiSlider, RangeAndWholeNumbersConstrainTheValue) {
  slider.setRange(0.0f, 10.0f);
  slider.setWholeNumbers(true);
  slider.setValue(3.4f);
  // Whole numbers round 3.4 to 3, and the listener receives the rounded value.
  EXPECT_FLOAT_EQ(slider.value(), 3.0f);
  slider.setMaxValue(2.0f);  // pulls the value in, which is a change
  EXPECT_FLOAT_EQ(slider.value(), 2.0f);
  // The value sits at the top of the range 0 to 2, hence 1.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
  EXPECT_EQ(changes, (std::vector<float>{3.0f, 2.0f}));
}

TEST_F(UiSlider, PlayerSlideNeedsInteractable) {
  slider.setInteractable(false);
  // slide() is the player's path and obeys interactable: refused, it returns false and raises
  // nothing.
  EXPECT_FALSE(slider.slide(0.7f));
  EXPECT_TRUE(changes.empty());
  slider.setInteractable(true);
  EXPECT_TRUE(slider.slide(0.7f));
  EXPECT_EQ(changes, (std::vector<float>{0.7f}));
}

TEST(UiToggle, RaisesOnChangeOnly) {
  engine::Runtime rt;
  auto& toggle = GameObject::create("Sound").addComponent<engine::Toggle>();
  std::vector<bool> seen;
  toggle.onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  toggle.setIsOn(true);  // starts on
  // The click turns the toggle off and raises false, the only entry, as the calls on either side
  // are a repeat and a silent set.
  EXPECT_TRUE(toggle.click());
  toggle.setIsOnWithoutNotify(true);
  EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST(UiInputField, CodeSetsSilentlyTypingRaisesAndTheLimitCountsCharacters) {
  engine::Runtime rt;
  auto& field = GameObject::create("PlayerName").addComponent<engine::InputField>();
  std::vector<std::string> changed, ended;
  field.onValueChanged.addListener([&](const std::string& t) { changed.push_back(t); });
  field.onEndEdit.addListener([&](const std::string& t) { ended.push_back(t); });
  field.setCharacterLimit(4);
  field.setText("Alexander");
  EXPECT_EQ(field.text(), "Alex");
  EXPECT_TRUE(changed.empty());
  // Typing replaces the whole text and then applies the limit. A limit in bytes would have dropped
  // the space, because ë takes two bytes in UTF-8.
  EXPECT_TRUE(field.type("Zoë Smith"));
  EXPECT_EQ(field.text(), "Zoë ");  // four characters, five bytes
  EXPECT_TRUE(field.endEdit());
  // One entry for the whole typed string, not one per character.
  EXPECT_EQ(changed, (std::vector<std::string>{"Zoë "}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Zoë "}));
}

TEST(UiImage, FillAmountIsClamped) {
  engine::Runtime rt;
  auto& image = GameObject::create("loadingLogo").addComponent<engine::Image>();
  // Values outside 0 to 1 are pulled to the nearer end, while 0.9 passes unchanged.
  image.setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  image.setFillAmount(-0.1f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
  image.setFillAmount(0.9f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.9f);
}

TEST(UiEventTrigger, RaisesEntriesOfTheKindWhileActive) {
  engine::Runtime rt;
  GameObject& pedal = GameObject::create("Brake");
  auto& trigger = pedal.addComponent<engine::EventTrigger>();
  std::vector<std::string> calls;
  trigger.entry(engine::PointerEventKind::PointerDown).addListener([&](const auto&) {
    calls.push_back("down");
  });
  trigger.entry(engine::PointerEventKind::PointerUp).addListener([&](const auto&) {
    calls.push_back("up");
  });
  EXPECT_TRUE(trigger.raise(engine::PointerEventKind::PointerDown));
  // The result tells whether the trigger was able to raise, not whether anything listened, so a
  // kind without an entry still gives true.
  EXPECT_TRUE(trigger.raise(engine::PointerEventKind::PointerClick));  // no entry: nothing
  pedal.setActive(false);
  // This refused raise adds nothing, so the single "up" in the list comes from the later one.
  EXPECT_FALSE(trigger.raise(engine::PointerEventKind::PointerUp));
  pedal.setActive(true);
  EXPECT_TRUE(trigger.raise(engine::PointerEventKind::PointerUp));
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
