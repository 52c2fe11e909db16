#include "engine/game_object.h"

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
  auto t = std::unique_ptr<Transform>(new Transform());
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string name, Transform* parent) {
  return Runtime::current().scenes().activeScene().createObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return scene_->isLive();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was != now && Runtime::hasCurrent()) Runtime::current().lifecycle().activeChanged(*this, now);
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (Runtime::hasCurrent()) Runtime::current().lifecycle().componentAdded(c);
}

namespace {
// The cheap test first: most objects fail on name or tag before their
// parents are walked for the active flag.
template <class Pred>
GameObject* firstActive(Pred pred) {
  return Runtime::current().scenes().findFirst(
      [&](GameObject& o) { return pred(o) && o.activeInHierarchy(); });
}
}  // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    for (Scene* s : Runtime::current().scenes().loadedScenes()) {
      if (GameObject* o = s->find(nameOrPath); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  return firstActive([&](GameObject& o) { return o.name() == nameOrPath; });
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  return firstActive([&](GameObject& o) { return o.compareTag(tag); });
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Runtime::current().scenes().forEachObject([&](GameObject& o) {
    if (o.compareTag(tag) && o.activeInHierarchy()) out.push_back(&o);
  });
  return out;
}

void destroy(GameObject& object) { Runtime::current().lifecycle().destroyLater(object); }
void destroy(Component& component) { Runtime::current().lifecycle().destroyLater(component); }
void dontDestroyOnLoad(GameObject& object) { Runtime::current().scenes().keep(object); }

}  // namespace engine
