/*
 * Stores a scene's objects in a flat owning list, beside an ordered list of root transforms from
 * which searches by name or path start. Creating an object appends to both lists, and SceneManager
 * pairs release with adopt to move objects between scenes. Ownership follows the flat list, while
 * the hierarchy lives in the transforms.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

namespace {
// Depth first, the object itself before its children.
GameObject* firstNamed(Transform& t, std::string_view name) {
  if (t.name() == name) return &t.gameObject();
  for (Transform* c : t.children()) {
    if (GameObject* g = firstNamed(*c, name)) return g;
  }
  return nullptr;
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Children first, so no object outlives the parent it points at.
  while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& object = *owned;
  objects_.push_back(std::move(owned));
  roots_.push_back(&object.transform());
  if (parent) object.transform().setParent(parent, false);
  return object;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (Transform* t : roots_) out.push_back(&t->gameObject());
  return out;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  // For "A/B/C", roots named "A" are asked for "B/C". A root lacking that path is passed over, so
  // a later root of the same name still gets its turn.
  if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    const std::string_view first = nameOrPath.substr(0, slash);
    for (Transform* r : roots_) {
      if (r->name() != first) continue;
      if (Transform* t = r->find(nameOrPath.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  for (Transform* r : roots_) {
    if (GameObject* g = firstNamed(*r, nameOrPath)) return g;
  }
  return nullptr;
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const std::unique_ptr<GameObject>& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  // Ownership moves out first, so erasing the emptied slot destroys nothing. An object this scene
  // does not own gives null.
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  std::erase(roots_, &object.transform());
  return owned;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  GameObject::activityChanged();
  // A child is reached through its parent, so it stays out of the root list.
  if (!object->transform().parent()) roots_.push_back(&object->transform());
  objects_.push_back(std::move(object));
}

}  // namespace engine
