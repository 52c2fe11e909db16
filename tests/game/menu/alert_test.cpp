/*
 * Drives the alert dialog on a small canvas built in code and checks which buttons and title box
 * are active, which action runs and when the panel closes. Each test makes its own fixture, whose
 * constructor wires the dialog's references and runs one frame before an alert is opened. The
 * tests then open alerts through the three Show calls, and go on by clicking a button, raising a
 * tap on the panel or stepping game time.
 */
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "game/ui/AlertMessage.h"

using engine::GameObject;
using game::AlertMessage;

namespace {

class AlertFixture {
 public:
  AlertFixture() {
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<engine::Canvas>().setReferenceSize({1080.0f, 1920.0f});
    auto& canvasRect = canvas.addComponent<engine::RectTransform>();
    canvasRect.setSizeDelta({1080.0f, 1920.0f});
    GameObject& holder = GameObject::create("Alert", &canvas.transform());
    alert = &holder.addComponent<AlertMessage>();
    GameObject& panel = GameObject::create("Panel", &holder.transform());
    // Starts hidden, so a panel seen as shown was opened by an alert call.
    panel.setActive(false);
    GameObject& titleBox = GameObject::create("TitleBox", &panel.transform());
    alert->titleText = GameObject::create("Title", &titleBox.transform()).addComponent<engine::Text>();
    GameObject& box = GameObject::create("Box", &panel.transform());
    alert->dialogueBoxRect = box.addComponent<engine::RectTransform>();
    auto& messageRect = GameObject::create("Message", &box.transform()).addComponent<engine::RectTransform>();
    // Stretched over the whole box with no extra size, so the message is as wide as the box and
    // its text wraps there.
    messageRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    messageRect.setSizeDelta({0.0f, 0.0f});
    alert->messageText = messageRect.gameObject().addComponent<engine::Text>();
    alert->yesButton = GameObject::create("Yes", &panel.transform()).addComponent<engine::Button>();
    alert->noButton = GameObject::create("No", &panel.transform()).addComponent<engine::Button>();
    alert->okayButton = GameObject::create("Ok", &panel.transform()).addComponent<engine::Button>();
    alert->alertPanel = panel;
    alert->canvasRect = canvasRect;
    rt.step();
  }
  bool shown() const { return alert->alertPanel->activeSelf(); }
  void tap() const {
    // The fixture adds no EventTrigger itself, so a tap reaches only one put on the panel by the
    // dialog; with none there, the tap does nothing.
    if (auto* trigger = alert->alertPanel->getComponent<engine::EventTrigger>()) {
      trigger->raise(engine::PointerEventKind::PointerClick);
    }
  }
  bool buttonShown(const engine::Ref<engine::Button>& b) const { return b->gameObject().activeSelf(); }

  // Members are built before the constructor's body runs, so the runtime already exists when the
  // first object is created.
  engine::Runtime rt;
  AlertMessage* alert = nullptr;
};

TEST(AlertTest, TheThreeFormsShowTheirButtonsAndTitleBox) {
  AlertFixture f;
  f.alert->ShowAlert_Ok("Hello", "Text");
  EXPECT_TRUE(f.shown());
  EXPECT_FALSE(f.buttonShown(f.alert->yesButton));
  EXPECT_TRUE(f.buttonShown(f.alert->okayButton));
  EXPECT_TRUE(f.alert->titleText->gameObject().transform().parent()->gameObject().activeSelf());
  // Follows the Ok alert on the same dialog, so the Ok button has to be switched off again; an
  // empty title hides the title's parent box.
  f.alert->ShowAlert_YesNo("", "Sure?", nullptr, nullptr);
  EXPECT_TRUE(f.buttonShown(f.alert->yesButton));
  EXPECT_TRUE(f.buttonShown(f.alert->noButton));
  EXPECT_FALSE(f.buttonShown(f.alert->okayButton));
  EXPECT_FALSE(f.alert->titleText->gameObject().transform().parent()->gameObject().activeSelf());
  f.alert->ShowAlert_AutoHide("T", "Bye", 3.0f);
  EXPECT_FALSE(f.buttonShown(f.alert->yesButton));
  EXPECT_FALSE(f.buttonShown(f.alert->noButton));
  EXPECT_FALSE(f.buttonShown(f.alert->okayButton));
  EXPECT_EQ(f.alert->messageText->text(), "Bye");
}

TEST(AlertTest, YesAndNoRunTheirActionsAndCloseAndAnOkAlertKeepsThem) {
  AlertFixture f;
  int yes = 0, no = 0;
  f.alert->ShowAlert_YesNo("Q", "Sure?", [&] { ++yes; }, [&] { ++no; });
  f.tap();
  EXPECT_TRUE(f.shown()) << "a button alert ignores taps";
  f.alert->yesButton->click();
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(f.shown());
  f.alert->ShowAlert_YesNo("Q", "Sure?", [&] { ++yes; }, [&] { ++no; });
  f.alert->noButton->click();
  EXPECT_EQ(no, 1);
  f.alert->ShowAlert_Ok("", "Done");
  f.alert->okayButton->click();
  EXPECT_FALSE(f.shown());
  EXPECT_EQ(yes + no, 2) << "OK only closes";
  EXPECT_TRUE(f.alert->Yes) << "the actions stay until the next Yes/No alert";
}

TEST(AlertTest, AutoHideClosesOnGameTimeOrATapAndWaitsWhilePaused) {
  AlertFixture f;
  f.alert->ShowAlert_AutoHide("", "Saved", 3.0f);
  f.rt.stepSeconds(2.9);
  EXPECT_TRUE(f.shown());
  // 2.9 s and 0.2 s add up to 3.1 s, just past the 3 s asked for.
  f.rt.stepSeconds(0.2);
  EXPECT_FALSE(f.shown());

  engine::Time::setTimeScale(0.0f);
  f.alert->ShowAlert_AutoHide("", "Paused", 3.0f);
  f.rt.stepSeconds(10.0);
  EXPECT_TRUE(f.shown()) << "game time stands still";
  f.tap();
  EXPECT_FALSE(f.shown());
  // The scale is set through a static call, not on the fixture, so it is put back before the last
  // case.
  engine::Time::setTimeScale(1.0f);

  f.alert->ShowAlert_AutoHide("", "Now", 0.0f);
  EXPECT_FALSE(f.shown()) << "a zero time hides in the same frame";
}

TEST(AlertTest, AButtonAlertTakesOverFromAnAutoHideOne) {
  AlertFixture f;
  f.alert->ShowAlert_AutoHide("", "Soon gone", 1.0f);
  f.alert->ShowAlert_Ok("", "Stays");
  // Two seconds is past the first alert's one second, so a hide still pending from it would close
  // the second alert here.
  f.rt.stepSeconds(2.0);
  EXPECT_TRUE(f.shown());
  f.tap();
  EXPECT_TRUE(f.shown()) << "taps no longer close it";
}

TEST(AlertTest, TheMessageBoxWidthFollowsThePaddingAndGrowsWithWrappedText) {
  // The padding is a percentage of the 1080 wide canvas, taken once in total and not per side: 20
  // leaves 1080 x 0.8 = 864, and 100 leaves nothing.
  const std::pair<int, float> cases[] = {{0, 1080.0f}, {20, 864.0f}, {100, 0.0f}};
  for (const auto& [padding, width] : cases) {
    AlertFixture f;
    f.alert->paddingPercentageHorizontal = padding;
    f.alert->ShowAlert_Ok("", "short");
    EXPECT_FLOAT_EQ(f.alert->dialogueBoxRect->size().x, width) << padding;
  }
  AlertFixture f;
  f.alert->ShowAlert_Ok("", "one line");
  const float oneLine = f.alert->dialogueBoxRect->size().y;
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "word ";
  f.alert->ShowAlert_Ok("", longText);
  EXPECT_GT(f.alert->dialogueBoxRect->size().y, oneLine * 3);
  EXPECT_FLOAT_EQ(f.alert->dialogueBoxRect->size().y, f.alert->messageText->preferredHeight());
}

TEST(AlertTest, ASecondDialogRemovesItselfAndTheFirstStays) {
  AlertFixture f;
  // Held by a Ref because the object is expected to be destroyed: the Ref then tests false, where
  // a plain pointer would dangle.
  engine::Ref<GameObject> second = GameObject::create("Alert2");
  second->addComponent<AlertMessage>();
  f.rt.step();
  EXPECT_FALSE(second);
  EXPECT_EQ(AlertMessage::Instance.get(), f.alert);
}

}  // namespace
