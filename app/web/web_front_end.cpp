/*
 * Runs the desktop front end in a browser page: most calls pass straight to desktop_, while
 * storeSaved() has BrowserStorage write the folder back. attach() sets runtime_ and the file name
 * the failure message uses, and detach() clears the pointer, so a failure reported outside that
 * span is dropped.
 */
#include "app/web/web_front_end.h"

#include "app/desktop/tap_targets.h"
#include "app/web/browser_storage.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"

namespace web {

WebFrontEnd::WebFrontEnd(desktop::DesktopOptions options) : desktop_(std::move(options)) {
  BrowserStorage::setFailureHandler([this](const std::string& error) {
    // Like a failed save: one line, the values stay in memory.
    if (!runtime_) return;
    runtime_->log().report(engine::LogLevel::Error,
                           "cannot save " + storeFile_ + " to the browser's storage: " + error +
                               "; the values stay in memory and the browser keeps the last good save");
  });
}

// The handler captures this, and the static state holding it outlives the object, so it must be
// taken out here.
WebFrontEnd::~WebFrontEnd() { BrowserStorage::setFailureHandler({}); }

void WebFrontEnd::attach(engine::Runtime& runtime) {
  runtime_ = &runtime;
  storeFile_ = (runtime.prefs().folder() / engine::PrefStore::kFileName).string();
  desktop_.attach(runtime);
}

void WebFrontEnd::beforeFrame(engine::Runtime& runtime) { desktop_.beforeFrame(runtime); }

void WebFrontEnd::detach(engine::Runtime& runtime) {
  desktop_.detach(runtime);
  runtime_ = nullptr;
}

void WebFrontEnd::storeSaved(engine::Runtime& /*runtime*/) { BrowserStorage::persist(); }

bool WebFrontEnd::open(std::string* error) {
  return desktop_.open(error);
}

// Tries the tap targets first, then buttons, then any object of that name. It is also false when
// the painter gives no rectangle for the object found.
bool WebFrontEnd::findTapTarget(const std::string& name, glm::vec4* rect) const {
  if (auto item = desktop::TapTargets::find(name)) {
    *rect = *item;
    return true;
  }
  const engine::GameObject* object = nullptr;
  if (engine::Button* button = engine::findButton(name)) object = &button->gameObject();
  if (!object) object = engine::GameObject::find(name);
  return object && desktop_.painter().screenRectOf(*object, rect);
}

void WebFrontEnd::setVisible(bool visible) {
  if (runtime_) runtime_->setFocus(visible);
}

}  // namespace web
