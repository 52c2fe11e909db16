/*
 * Finds a button by listener name or object path and presses it through Button::click, so the
 * widget's own usability check applies. The name search walks the live scenes from their roots and
 * demands exactly one match. Lookups write the failure reason to the optional error string, and
 * press adds its own only for a button that was found but refused the click.
 */
#include "engine/ui/ui_query.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"

namespace engine {

namespace {

void fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

bool press(Button* button, std::string* error) {
  // The lookup has already written its reason, so it must not be overwritten here.
  if (!button) return false;
  if (button->click()) return true;
  fail(error, "button '" + objectPath(*button) + "' is not interactable or not enabled");
  return false;
}

// The active buttons bound to the name in the subtree, depth first: a
// hidden object hides its whole subtree, so the walk stops there.
void collectBound(const Transform& t, std::string_view bindingName, std::vector<Button*>& found) {
  const GameObject& object = t.gameObject();
  // The walk starts at the roots, so every ancestor has passed this check too. Disabled or
  // non-interactable buttons are still collected; press reports those.
  if (!object.activeSelf()) return;
  for (const auto& c : object.components()) {
    if (auto* b = componentAs<Button>(c.get()); b && b->onClick.hasBinding(bindingName)) found.push_back(b);
  }
  for (const Transform* child : t.children()) collectBound(*child, bindingName, found);
}

}  // namespace

std::string objectPath(const Button& button) {
  std::string path = button.name();
  // Parents are put in front while climbing: "Button", "Panel/Button", "Canvas/Panel/Button".
  for (Transform* t = button.transform().parent(); t; t = t->parent())
    path = t->name() + "/" + path;
  return path;
}

Button* findButton(std::string_view bindingName, std::string* error) {
  std::vector<Button*> found;
  for (Scene* s : Runtime::current().scenes().loadedScenes()) {
    // Nothing of a scene that is not live is active.
    if (!s->isLive()) continue;
    for (Transform* r : s->rootTransforms()) collectBound(*r, bindingName, found);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    fail(error, "no active button is bound to '" + std::string(bindingName) + "'");
  } else {
    std::string list;
    // Lists the full paths, as several matches may share an object name.
    for (Button* b : found) list += (list.empty() ? "'" : ", '") + objectPath(*b) + "'";
    fail(error, std::to_string(found.size()) + " active buttons are bound to '" +
                    std::string(bindingName) + "': " + list);
  }
  return nullptr;
}

Button* findButtonAt(std::string_view path, std::string* error) {
  GameObject* object = GameObject::find(path);
  if (!object) {
    fail(error, "no active object at '" + std::string(path) + "'");
    return nullptr;
  }
  Button* button = object->getComponent<Button>();
  if (!button) fail(error, "object '" + std::string(path) + "' has no button");
  return button;
}

bool clickButton(std::string_view bindingName, std::string* error) {
  return press(findButton(bindingName, error), error);
}

bool clickButtonAt(std::string_view path, std::string* error) {
  return press(findButtonAt(path, error), error);
}

}  // namespace engine
