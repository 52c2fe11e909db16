#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// A modal message panel sized to the screen: with OK, with Yes and No, or
// closing by itself after a while or when tapped. The first instance stays.
class AlertMessage : public engine::Behaviour {
 public:
  static engine::Ref<AlertMessage> Instance;

  engine::Ref<engine::GameObject> alertPanel;
  engine::Ref<engine::RectTransform> titleBoxRect;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::RectTransform> dialogueBoxRect;
  engine::Ref<engine::Text> messageText;
  // Percent of the canvas width left free beside the message box.
  int paddingPercentageHorizontal = 20;
  std::function<void()> Yes;
  std::function<void()> No;
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;
  engine::Ref<engine::Button> okayButton;
  engine::Ref<engine::RectTransform> canvasRect;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  void ShowAlert_Ok(const std::string& title, const std::string& message);
  void ShowAlert_YesNo(const std::string& title, const std::string& message,
                       std::function<void()> yes, std::function<void()> no);
  void ShowAlert_AutoHide(const std::string& title, const std::string& message,
                          float maxDisplayTime);
  void HideAlert();
  void OnClick_YesButton();
  void OnClick_NoButton();

 private:
  void RegisterCloseEvent();
  void UnregisterCloseEvent();
  void ShowAlertPanel();
  void SetAlertPanelTexts(const std::string& title, const std::string& message);
  void SetAlertPanelButtons(bool showYesButton, bool showNoButton, bool showOkayButton);
  float GetCanvasMaxWidth() const;
  engine::Sequence ShowAndHideAlert(float displayTime);

  engine::SequenceHandle alertSequence;
  bool showAlertCalled = false;
  engine::Ref<engine::Text> tempText;
  bool duplicate_ = false;  // a later copy that removes itself
};

}  // namespace game
