#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "platform/android/java_classes.h"

namespace game {

// The menu's share button: opens the Android share sheet with a ready-made
// text about the game, one share at a time.
class ShareButton : public engine::Behaviour {
 public:
  static constexpr const char* kSubject = "Play TUMBLO on your phone";
  static constexpr const char* kTextLead = "Get TUMBLO game from this link: ";
  static constexpr const char* kChooserTitle = "Share your high score";

  // The scene binds the button to ShareText; the field is only a handle.
  engine::Ref<engine::Button> shareButton;
  // The app has focus when the menu comes up; the platform reports changes.
  bool isFocus = true;
  bool isProcessing = false;
  // App-store address appended to the share text.
  std::string storeAddress;
  // The Android player class whose "currentActivity" starts the chooser.
  std::string playerClass = android::kPlayerClass;

  void awake() override;
  void onApplicationFocus(bool focused) override;
  void onDisable() override;

  void ShareText();
  engine::Sequence ShareTextInAnroid();

 private:
  void SendIntent();
};

}  // namespace game
