#include "game/menu/ShareButton.h"

#include "engine/app.h"
#include "engine/log.h"
#include "platform/android/android_java.h"

namespace game {

void ShareButton::awake() { isFocus = engine::App::isFocused(); }

void ShareButton::onApplicationFocus(bool focused) { isFocus = focused; }

// Hiding the button stops the share sequence with it; a flag left set would
// keep the button dead for the rest of the menu visit.
void ShareButton::onDisable() { isProcessing = false; }

void ShareButton::ShareText() {
  if (isProcessing) return;  // the sheet of the last press is still on its way
  startSequence("ShareTextInAnroid", ShareTextInAnroid());
}

engine::Sequence ShareButton::ShareTextInAnroid() {
  isProcessing = true;
  if (engine::App::platform() != engine::Platform::Editor) SendIntent();
  // The chooser takes the focus away; the share is over once the player is
  // back in the game.
  co_await engine::waitUntil([this] { return isFocus; });
  isProcessing = false;
}

void ShareButton::SendIntent() {
  // A bridge that refuses a call leaves no sheet open: the wait for focus then
  // ends at once and the button works again.
  try {
    android::AndroidJavaClass intentClass(android::kIntentClass);
    android::AndroidJavaObject intent(android::kIntentClass);
    intent.call("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_SUBJECT"), kSubject);
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"),
                std::string(kTextLead) + storeAddress);
    auto chooser =
        intentClass.callStatic<android::AndroidJavaObject>("createChooser", intent, kChooserTitle);
    android::AndroidJavaClass player(playerClass);
    auto activity = player.getStatic<android::AndroidJavaObject>("currentActivity");
    activity.call("startActivity", chooser);
  } catch (const android::JavaException& e) {
    engine::Log::warning(std::string("share: the share sheet could not be opened: ") + e.what());
  }
}

}  // namespace game
