/*
 * Shows one shared alert panel in three forms. Each form sets showAlertCalled, adjusts the
 * tap-to-close listener, fills in texts and buttons, and then opens the panel. The self-closing
 * form runs a sequence that counts game time and watches showAlertCalled, which the button forms
 * raise to take the panel over from it. Closing goes through HideAlert, whether by button, tap or
 * timeout.
 */
#include "game/ui/AlertMessage.h"

#include <algorithm>

#include "engine/process_reset.h"
#include "engine/time.h"
#include "engine/ui/event_trigger.h"

namespace game {

engine::Ref<AlertMessage> AlertMessage::Instance;

namespace {
engine::ProcessResetEntry reset([] { AlertMessage::Instance.reset(); });

void showButton(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->gameObject().setActive(shown);
}
}  // namespace

void AlertMessage::awake() {
  if (Instance) {
    // Destruction takes effect only at the end of the frame, so the other callbacks may still run
    // on this copy; the flag keeps them from attaching listeners.
    duplicate_ = true;
    engine::destroy(gameObject());
    return;
  }
  Instance = this;
}

void AlertMessage::start() {
  if (duplicate_) return;
  if (yesButton) yesButton->onClick.addListener([this] { OnClick_YesButton(); }, "AlertMessage:yes");
  if (noButton) noButton->onClick.addListener([this] { OnClick_NoButton(); }, "AlertMessage:no");
  if (okayButton) okayButton->onClick.addListener([this] { HideAlert(); }, "AlertMessage:ok");
}

void AlertMessage::onEnable() {
  if (!duplicate_) RegisterCloseEvent();
}

void AlertMessage::onDisable() {
  if (!duplicate_) UnregisterCloseEvent();
}

void AlertMessage::RegisterCloseEvent() {
  if (!alertPanel) return;
  auto* trigger = alertPanel->getComponent<engine::EventTrigger>();
  if (!trigger) trigger = &alertPanel->addComponent<engine::EventTrigger>();
  trigger->entry(engine::PointerEventKind::PointerClick)
      .addListener([this](const engine::PointerEventData&) { HideAlert(); }, "AlertMessage:tap");
}

void AlertMessage::UnregisterCloseEvent() {
  if (!alertPanel) return;
  // Emptied but kept: a register in the same frame must not land on a
  // component that is about to be destroyed.
  if (auto* trigger = alertPanel->getComponent<engine::EventTrigger>()) {
    trigger->entry(engine::PointerEventKind::PointerClick).removeAllListeners();
  }
}

void AlertMessage::SetAlertPanelTexts(const std::string& title, const std::string& message) {
  if (titleText) {
    titleText->setText(title);
    // The title's parent is its box, which is hidden with an empty title so that no blank frame
    // remains.
    if (engine::Transform* box = titleText->gameObject().transform().parent()) {
      box->gameObject().setActive(!title.empty());
    }
  }
  if (messageText) messageText->setText(message);
}

void AlertMessage::SetAlertPanelButtons(bool showYesButton, bool showNoButton,
                                        bool showOkayButton) {
  showButton(yesButton, showYesButton);
  showButton(noButton, showNoButton);
  showButton(okayButton, showOkayButton);
}

float AlertMessage::GetCanvasMaxWidth() const {
  if (!canvasRect) return 0.0f;
  // With a canvas 1000 wide and 20 percent padding the box gets 1000 * 0.8 = 800. Padding above
  // 100 would turn the width negative, which the next line raises to 0.
  const float width = canvasRect->rect().width * (1.0f - paddingPercentageHorizontal / 100.0f);
  return std::max(width, 0.0f);
}

void AlertMessage::ShowAlertPanel() {
  if (alertPanel) alertPanel->setActive(true);
  if (!messageText || !dialogueBoxRect) return;
  messageText->setWordWrap(true);
  messageText->setVerticalOverflow(engine::VerticalOverflow::Overflow);
  // Twice: the second pass measures the text wrapped at the new width.
  for (int pass = 0; pass < 2; ++pass) {
    dialogueBoxRect->setSize({GetCanvasMaxWidth(), messageText->preferredHeight()});
  }
}

void AlertMessage::ShowAlert_Ok(const std::string& title, const std::string& message) {
  // Makes a running auto-hide sequence leave its loop without hiding, so its timeout cannot close
  // this alert.
  showAlertCalled = true;
  // Taps must not close an alert that waits for a button.
  UnregisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(false, false, true);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(const std::string& title, const std::string& message,
                                   std::function<void()> yes, std::function<void()> no) {
  showAlertCalled = true;
  UnregisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(true, true, false);
  Yes = std::move(yes);
  No = std::move(no);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_AutoHide(const std::string& title, const std::string& message,
                                      float maxDisplayTime) {
  // Must be false before the sequence starts, since its loop ends at once when the flag is up.
  showAlertCalled = false;
  RegisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(false, false, false);
  // An earlier countdown would see the lowered flag, carry on and hide this new alert at its own
  // deadline.
  if (alertSequence) stopSequence(alertSequence);
  alertSequence = startSequence(ShowAndHideAlert(maxDisplayTime));
}

engine::Sequence AlertMessage::ShowAndHideAlert(float displayTime) {
  ShowAlertPanel();
  float elapsed = 0.0f;
  // A display time of 2 with frames of 0.5 s waits four frames, then hides. Zero or less hides the
  // panel again without waiting.
  while (elapsed < displayTime && !showAlertCalled) {
    elapsed += engine::Time::deltaTime();  // game time: a paused game holds the alert
    co_await engine::nextFrame();
  }
  if (!showAlertCalled) HideAlert();
}

void AlertMessage::HideAlert() {
  showAlertCalled = false;
  if (alertPanel) alertPanel->setActive(false);
}

void AlertMessage::OnClick_YesButton() {
  // The callback is optional; without one the button just closes the panel.
  if (Yes) Yes();
  HideAlert();
}

void AlertMessage::OnClick_NoButton() {
  if (No) No();
  HideAlert();
}

}  // namespace game
