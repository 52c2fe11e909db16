/*
 * Records the intents the game starts and plays the part of the share sheet that covers it.
 * startActivity flattens the intent to plain text, opens the sheet if none is open and queues the
 * loss of focus. That queued task sets the closing time, which endOfFrame compares with the clock;
 * closing queues the return of focus.
 */
#include "platform/android/bridge.h"

#include "engine/log.h"
#include "engine/time.h"
#include "platform/android/java_classes.h"

namespace android {

namespace {

std::string extraText(const JavaArg& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  // An object has no text, so its class name stands in, "<null>" for a null reference.
  return "<" + std::get<AndroidJavaObject>(value).className() + ">";
}

StartedIntent flatten(const JavaInstance& intent) {
  StartedIntent out;
  const auto read = [](const JavaInstance& i, const char* member) {
    const auto it = i.strings.find(member);
    return it == i.strings.end() ? std::string() : it->second;
  };
  const JavaInstance* shown = &intent;
  if (read(intent, "action") == kActionChooser) {
    out.viaChooser = true;
    for (const auto& [key, value] : intent.extras) {
      if (key == kExtraTitle) out.chooserTitle = extraText(value);
      const auto* target = std::get_if<AndroidJavaObject>(&value);
      // Action, type and extras are then read from the wrapped intent; without a usable one they
      // come from the chooser itself.
      if (key == kExtraIntent && target && !target->isNull()) shown = target->instance().get();
    }
  }
  out.action = read(*shown, "action");
  out.type = read(*shown, "type");
  for (const auto& [key, value] : shown->extras) out.extras.emplace_back(key, extraText(value));
  return out;
}

}  // namespace

// A missing key and an empty value both give an empty string.
std::string StartedIntent::extra(const std::string& key) const {
  for (const auto& [k, v] : extras) {
    if (k == key) return v;
  }
  return {};
}

Bridge& Bridge::instance() {
  engine::Runtime& rt = engine::Runtime::current();
  if (auto* b = rt.system<Bridge>()) return *b;
  return rt.addSystem<Bridge>();
}

AndroidJavaObject Bridge::currentActivity() {
  // Made once and then shared, so repeated calls return equal objects.
  if (!activity_) activity_ = newActivityInstance();
  return AndroidJavaObject(activity_);
}

void Bridge::startActivity(const AndroidJavaObject& intent) {
  StartedIntent started = flatten(*intent.instance());
  started.frame = engine::Time::frameCount();
  engine::Log::info(
      "android: started activity " + started.action +
      (started.viaChooser ? " through a chooser \"" + started.chooserTitle + "\"" : ""));
  started_.push_back(std::move(started));
  if (sheetOpen_) return;  // one sheet at a time; it shows the first intent
  sheetOpen_ = true;
  // An index stays right when later intents are appended behind this one.
  sheetIntent_ = started_.size() - 1;
  setFocusNextFrame(false);
}

const StartedIntent* Bridge::shareSheet() const {
  return sheetOpen_ ? &started_[sheetIntent_] : nullptr;
}

void Bridge::closeShareSheet() {
  if (!sheetOpen_) return;
  sheetOpen_ = false;
  // Otherwise the next sheet could close on this one's deadline.
  closeAt_.reset();
  setFocusNextFrame(true);
}

void Bridge::endOfFrame() {
  if (sheetOpen_ && closeAt_ && engine::Time::unscaledTime() >= *closeAt_) closeShareSheet();
}

void Bridge::setFocusNextFrame(bool focused) {
  // Focus changes come from the platform between frames, like any other
  // platform callback, so they go through the main-thread queue.
  engine::Runtime::current().tasks().post([this, focused] {
    engine::Runtime& rt = engine::Runtime::current();
    rt.setFocus(focused);
    // sheetOpen_ is tested again because the sheet may have closed before this task ran. A
    // negative duration sets no deadline; 2.0 seconds from time 10.0 closes at the first
    // endOfFrame at 12.0 or later.
    if (!focused && sheetOpen_ && shareSheetSeconds_ >= 0.0) {
      closeAt_ = rt.time().unscaledTime + shareSheetSeconds_;
    }
  });
}

}  // namespace android
