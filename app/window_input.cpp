/*
 * Turns player inputs held as text, a verb and its arguments, into calls on the running game, and
 * turns changes of the input state back into such text. apply() parses the arguments, looks up a
 * widget by path where the verb needs one, and calls the engine, the ad SDK or the Android bridge.
 * pathOf() and findPath() are two halves of one naming scheme, so a change to how siblings are
 * numbered must be made in both. InputChanges keeps the last state it wrote, and its output uses
 * the same "key", "axis" and "pointer" forms that apply() reads.
 */
#include "app/window_input.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "app/numbers.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/per_runtime.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"
#include "game/ui/AlertMessage.h"
#include "platform/adsdk/sdk.h"
#include "platform/android/bridge.h"

namespace app {

namespace {

// Parses as a double and narrows to float; on failure `out` keeps its old value.
bool readFloat(const std::string& text, float* out) {
  double value = 0.0;
  if (!parseFinite(text, &value)) return false;
  *out = static_cast<float>(value);
  return true;
}

// Reads "n1 n2 ... rest": `count` numbers, then (when `rest` is given) the
// rest of the line, which may not be empty; without `rest`, nothing after.
bool numbersThenRest(const std::string& text, std::size_t count, float* numbers, std::string* rest) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Without `rest`, the last number runs to the end of the text instead of to a space. "412 300"
    // with count 2 splits at index 3 for 412, then takes everything from index 4 as 300.
    const bool last = i + 1 == count && !rest;
    const std::size_t space = last ? text.size() : text.find(' ', at);
    if (space == std::string::npos || at > text.size()) return false;
    if (!readFloat(text.substr(at, space - at), &numbers[i])) return false;
    at = space + 1;
  }
  if (!rest) return true;
  *rest = at < text.size() ? text.substr(at) : std::string();
  return !rest->empty();
}

// Null covers both a path that leads nowhere and an object without a T. `why` is filled in either
// case, so callers can simply return false.
template <class T>
T* widget(engine::Runtime& runtime, const std::string& path, std::string* why) {
  engine::GameObject* object = WindowInput::findPath(runtime, path);
  T* found = object ? object->getComponent<T>() : nullptr;
  if (!found) *why = "no such widget at '" + path + "'";
  return found;
}

// Whatever is not down or up becomes a click, so the caller must have checked the verb first.
engine::PointerEventKind pointerKind(const std::string& verb) {
  if (verb == "pointer-down") return engine::PointerEventKind::PointerDown;
  if (verb == "pointer-up") return engine::PointerEventKind::PointerUp;
  return engine::PointerEventKind::PointerClick;
}

}  // namespace

std::string floatText(float value) {
  char number[32];
  // to_chars without a precision gives the shortest round-trip form whatever the locale, and 32
  // characters hold any float, so the error code needs no check.
  const auto written = std::to_chars(number, number + sizeof number, value);
  return std::string(number, written.ptr);
}

// handles() answers from this set while apply() has its own chain of comparisons: a new verb has
// to be added to both.
const std::set<std::string>& WindowInput::verbs() {
  static const std::set<std::string> kVerbs = {
      "key",        "axis",         "pointer",      "click",       "toggle",        "edit",
      "edit-end",   "drag",         "pointer-down", "pointer-up",  "pointer-click", "ad-close",
      "consent",    "share-close",  "window-focus", "window-shown", "quit",         "save-alert",
      "screen"};
  return kVerbs;
}

std::string WindowInput::buttonName(const engine::Button& b) {
  // The first listener with a binding name decides, so listener order matters when several have
  // one.
  for (const auto& l : b.onClick.listeners()) {
    if (!l.bindingName.empty()) return l.bindingName;
  }
  return engine::objectPath(b);
}

bool WindowInput::handles(const std::string& verb) { return verbs().count(verb) > 0; }

std::string WindowInput::pathOf(const engine::GameObject& object) {
  std::string path;
  // Walks from the object up to its root, putting each segment in front of the path built so far.
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    const engine::Transform* parent = t->parent();
    const auto& siblings = parent ? parent->children() : object.scene().rootTransforms();
    int same = 0;
    for (const engine::Transform* s : siblings) {
      if (s == t) break;
      // Adds 1 for each earlier sibling of the same name; the first gets no suffix, the second
      // "#1".
      same += s->gameObject().name() == t->gameObject().name();
    }
    const std::string segment = t->gameObject().name() + (same > 0 ? "#" + std::to_string(same) : "");
    path = path.empty() ? segment : segment + "/" + path;
  }
  return object.scene().name() + "/" + path;
}

engine::GameObject* WindowInput::findPath(engine::Runtime& runtime, const std::string& path) {
  // Each segment picks among the children of the one before, by name and
  // the number of earlier siblings of that name.
  auto pick = [](const std::vector<engine::Transform*>& among, const std::string& segment) -> engine::Transform* {
    std::string name = segment;
    int index = 0;
    // The suffix counts as an index only if everything after the last '#' is a number. "Item#2"
    // becomes the name "Item" and index 2, while "Box#a" is looked up as a plain name.
    if (const auto hash = segment.rfind('#'); hash != std::string::npos) {
      const auto [end, ec] = std::from_chars(segment.data() + hash + 1, segment.data() + segment.size(), index);
      if (ec == std::errc() && end == segment.data() + segment.size() && hash + 1 < segment.size()) {
        name = segment.substr(0, hash);
      } else {
        // from_chars may already have stored a number, as the 2 of "Lap#2b", which would make the
        // search skip two objects.
        index = 0;
      }
    }
    for (engine::Transform* t : among) {
      // The index drops only on a name match, because && stops before it otherwise. For index 2 it
      // goes 2, 1, 0 and the third match is returned.
      if (t->gameObject().name() == name && index-- == 0) return t;
    }
    return nullptr;
  };
  const auto slash = path.find('/');
  if (slash == std::string::npos) return nullptr;
  const std::string sceneName = path.substr(0, slash);
  for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
    if (!scene || scene->name() != sceneName) continue;
    const std::vector<engine::Transform*>* among = &scene->rootTransforms();
    engine::Transform* at = nullptr;
    std::stringstream rest(path.substr(slash + 1));
    for (std::string segment; std::getline(rest, segment, '/');) {
      at = pick(*among, segment);
      if (!at) return nullptr;
      among = &at->children();
    }
    // A path with nothing after the slash runs no loop step, leaving `at` null. The first scene of
    // the right name settles the answer; later ones are not tried.
    return at ? &at->gameObject() : nullptr;
  }
  return nullptr;
}

void letThePlayerAnswerDialogs(engine::Runtime& runtime) {
  engine::perRuntime<android::Bridge>(runtime).setShareSheetSeconds(-1.0);
  adsdk::Sdk::of(runtime).setPlayerAnswersConsent(true);
}

// `why` is written through without a check, so it must not be null. Arguments are parsed and
// widgets found before anything is changed, so a false return leaves the game as it was.
bool WindowInput::apply(engine::Runtime& runtime, const std::string& verb, const std::string& rest,
                        const TraceLine& trace, std::string* why) {
  engine::InputState& input = runtime.input();
  float n[3] = {0.0f, 0.0f, 0.0f};
  std::string path;
  // The comma stores the message and then yields false, so `return bad();` does both.
  auto bad = [&] { return *why = "'" + verb + " " + rest + "' does not read", false; };
  if (verb == "key") {
    // The shortest valid form is a digit, a space and one character, as in "1 a"; the key name is
    // all that follows and may hold spaces.
    if (rest.size() < 3 || (rest[0] != '0' && rest[0] != '1') || rest[1] != ' ') return bad();
    input.setKey(rest.substr(2), rest[0] == '1');
    return true;
  }
  if (verb == "axis") {
    if (!numbersThenRest(rest, 1, n, &path)) return bad();
    input.setAxis(path, n[0]);
    return true;
  }
  if (verb == "pointer") {
    if (!numbersThenRest(rest, 2, n, nullptr)) return bad();
    input.setMousePosition({n[0], n[1]});
    return true;
  }
  if (verb == "screen") {
    if (!numbersThenRest(rest, 3, n, nullptr)) return bad();
    adsdk::Sdk::of(runtime).setScreen({static_cast<int>(n[0]), static_cast<int>(n[1]), n[2]});
    return true;
  }
  if (verb == "click") {
    auto* button = widget<engine::Button>(runtime, rest, why);
    if (!button) return false;
    // Traced before the click, whose listeners run game code: the name is read while the button is
    // surely there, and this line precedes any the click leads to.
    if (trace) trace("click", buttonName(*button));
    button->click();
    return true;
  }
  if (verb == "toggle") {
    auto* toggle = widget<engine::Toggle>(runtime, rest, why);
    // A missing widget gives false with `why` already set; otherwise the comma makes the call and
    // yields true.
    return toggle && (toggle->click(), true);
  }
  if (verb == "edit") {
    // Splitting at the last tab lets the typed text hold tabs itself. An empty text before the tab
    // is valid and is passed on as such.
    const auto tab = rest.rfind('\t');
    if (tab == std::string::npos) return bad();
    auto* field = widget<engine::InputField>(runtime, rest.substr(tab + 1), why);
    return field && (field->type(rest.substr(0, tab)), true);
  }
  if (verb == "edit-end") {
    auto* field = widget<engine::InputField>(runtime, rest, why);
    return field && (field->endEdit(), true);
  }
  if (verb == "drag") {
    if (!numbersThenRest(rest, 1, n, &path)) return bad();
    auto* slider = widget<engine::Slider>(runtime, path, why);
    return slider && (slider->slide(n[0]), true);
  }
  if (verb == "pointer-down" || verb == "pointer-up" || verb == "pointer-click") {
    if (!numbersThenRest(rest, 2, n, &path)) return bad();
    auto* trigger = widget<engine::EventTrigger>(runtime, path, why);
    if (!trigger) return false;
    engine::PointerEventData data;
    data.position = {n[0], n[1]};
    trigger->raise(pointerKind(verb), data);
    return true;
  }
  if (verb == "ad-close") {
    adsdk::Sdk::of(runtime).userClosesFullScreenAd();
    return true;
  }
  if (verb == "consent") {
    // Anything other than "1" counts as a refusal.
    adsdk::Sdk::of(runtime).answerConsentForm(rest == "1");
    return true;
  }
  if (verb == "share-close") {
    // With no bridge in this runtime there is nothing to close, and the input still counts as
    // applied.
    if (auto* bridge = runtime.system<android::Bridge>()) bridge->closeShareSheet();
    return true;
  }
  if (verb == "window-focus") {
    runtime.setFocus(rest == "1");
    return true;
  }
  if (verb == "window-shown") {
    // Reversed on purpose: shown means not paused, and any value but "1" pauses.
    runtime.setPaused(rest != "1");
    return true;
  }
  if (verb == "quit") {
    runtime.app().quitRequested = true;
    return true;
  }
  if (verb == "save-alert") {
    // The dialog lives in the menu; a save failed in a level is told there.
    game::AlertMessage* alert = game::AlertMessage::Instance.get();
    if (!alert) return *why = "no alert dialog in this scene", false;
    alert->ShowAlert_Ok("Progress not saved",
                        "The game cannot write its save file. Your progress is kept while the game "
                        "runs, and every save tries again.");
    if (trace) trace("alert", "progress not saved");
    return true;
  }
  return *why = "unknown window input '" + verb + "'", false;
}

// Writes axes, then key releases, then presses, then the pointer. Going from left held to right
// held gives "key 0 left" before "key 1 right".
void InputChanges::write(const engine::InputState& input, const Write& out) {
  for (const auto& [name, value] : input.axes()) {
    const auto it = axes_.find(name);
    // An axis seen for the first time is written even at 0; one that disappears from the input
    // writes nothing.
    if (it == axes_.end() || it->second != value) out("axis", floatText(value) + " " + name);
  }
  axes_ = input.axes();
  const std::set<std::string>& keys = input.nextKeys();
  for (const std::string& k : keys_) {
    if (!keys.count(k)) out("key", "0 " + k);
  }
  for (const std::string& k : keys) {
    if (!keys_.count(k)) out("key", "1 " + k);
  }
  keys_ = keys;
  // The remembered position starts at (0, 0), so a pointer resting there at first is not written.
  if (input.nextMousePosition() != mouse_) {
    mouse_ = input.nextMousePosition();
    out("pointer", floatText(mouse_.x) + " " + floatText(mouse_.y));
  }
}

}  // namespace app
