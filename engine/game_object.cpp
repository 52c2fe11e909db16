/*
 * Builds game objects, tracks whether they are active, and finds them by name, path or tag. Name
 * and tag lookups take candidates from the object index, drop those not in a loaded scene or not
 * active when that matters, and pick by place in the hierarchy; path lookups ask each scene in
 * turn. The object updates its own state before it tells the index or the lifecycle.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <utility>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/object_index.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
  // The transform is the first component and does not go through attach(), so componentAdded() is
  // not called for it here.
  auto t = std::unique_ptr<Transform>(new Transform());
  t->gameObject_ = this;
  // The raw pointer stays good when components_ grows, since only the owning unique_ptr moves.
  transform_ = t.get();
  components_.push_back(std::move(t));
  if (Runtime::hasCurrent()) {
    // The pointer is kept for later renames, retags and removal; without a current runtime it
    // stays null and those steps are skipped.
    index_ = &Runtime::current().scenes().objectIndex();
    index_->add(*this, listing_);
  }
}

GameObject::~GameObject() {
  if (index_) index_->remove(*this, listing_);
}

void GameObject::setName(std::string name) {
  name_ = std::move(name);
  if (index_) index_->renamed(*this, listing_);
}

void GameObject::setTag(std::string tag) {
  tag_ = std::move(tag);
  if (index_) index_->retagged(*this, listing_);
}

GameObject& GameObject::create(std::string name, Transform* parent) {
  return Runtime::current().scenes().activeScene().createObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
  const std::uint64_t now = activity_.load(std::memory_order_relaxed);
  // The cached answer holds while the shared counter stands still. Whatever can alter it, be it a
  // flag, a parent or the scene's liveness, must therefore move the counter.
  if (activeAt_ == now) return activeCached_;
  bool active = scene_->isLive();
  // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
  for (const Transform* t = transform_; t && active; t = t->parent()) active = t->gameObject().activeSelf_;
  activeCached_ = active;
  activeAt_ = now;
  return active;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both answers are false, so flipping the flag there reports nothing to
  // the lifecycle.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  // Without this the next query would return the answer just cached for was.
  activityChanged();
  const bool now = activeInHierarchy();
  if (was != now && Runtime::hasCurrent()) Runtime::current().lifecycle().activeChanged(*this, now);
}

void GameObject::attach(std::unique_ptr<Component> component, bool isBehaviour) {
  Component& c = *component;
  c.gameObject_ = this;
  if (isBehaviour) {
    ++behaviours_;
    // Bit i marks components_[i] as a behaviour. The size before the push is the new index, so a
    // behaviour added third sets bit 2. Only the first 64 positions have a bit, while behaviours_
    // counts them all.
    if (components_.size() < 64) behaviourBits_ |= std::uint64_t{1} << components_.size();
  }
  components_.push_back(std::move(component));
  if (Runtime::hasCurrent()) Runtime::current().lifecycle().componentAdded(c, isBehaviour);
}

namespace {
// Where an object comes in a walk of the loaded scenes (scene by scene, roots
// in order, depth first): the scene's place, then the sibling index at each
// level from the root down. Lookups return the first object in that order.
std::vector<std::size_t> walkPosition(const GameObject& object, const std::vector<Scene*>& scenes) {
  std::vector<std::size_t> key;
  const Transform* t = &object.transform();
  for (const Transform* parent = t->parent(); parent; t = parent, parent = t->parent()) {
    const auto& siblings = parent->children();
    key.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  const auto& roots = object.scene().rootTransforms();
  key.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), t) - roots.begin()));
  key.push_back(static_cast<std::size_t>(
      std::find(scenes.begin(), scenes.end(), &object.scene()) - scenes.begin()));
  // Places were gathered from the object upwards. The third child of the second root in the first
  // scene pushes 2, 1, 0 and ends as {0, 1, 2}, which sorts after its parent's {0, 1}.
  std::reverse(key.begin(), key.end());
  return key;
}

// An object whose scene is not in the list is not findable, even when inactive ones are accepted.
bool findable(const GameObject& o, const std::vector<Scene*>& scenes, bool activeOnly) {
  return std::find(scenes.begin(), scenes.end(), &o.scene()) != scenes.end() &&
         (!activeOnly || o.activeInHierarchy());
}

// The objects of a loaded scene among the candidates (only the active ones
// when asked), in walk order.
std::vector<GameObject*> inWalkOrder(const std::vector<GameObject*>& candidates, bool activeOnly) {
  const std::vector<Scene*> scenes = Runtime::current().scenes().loadedScenes();
  std::vector<GameObject*> out;
  for (GameObject* o : candidates) {
    if (findable(*o, scenes, activeOnly)) out.push_back(o);
  }
  if (out.size() > 1) {
    // Each place is worked out once, not in every comparison, because it takes a climb to the root
    // and a sibling search per level.
    std::vector<std::pair<std::vector<std::size_t>, GameObject*>> keyed;
    keyed.reserve(out.size());
    for (GameObject* o : out) keyed.emplace_back(walkPosition(*o, scenes), o);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  }
  return out;
}

GameObject* firstInWalkOrder(const std::vector<GameObject*>& candidates, bool activeOnly) {
  // The earliest of the findable ones, as inWalkOrder's front; places are
  // worked out only once a second one is found (names are mostly unique).
  const std::vector<Scene*> scenes = Runtime::current().scenes().loadedScenes();
  GameObject* first = nullptr;
  std::vector<std::size_t> firstAt;
  for (GameObject* o : candidates) {
    if (!findable(*o, scenes, activeOnly)) continue;
    if (!first) {
      first = o;
      continue;
    }
    // Empty means not worked out yet, as a real place holds at least a scene and a root index.
    if (firstAt.empty()) firstAt = walkPosition(*first, scenes);
    std::vector<std::size_t> at = walkPosition(*o, scenes);
    if (at < firstAt) {
      first = o;
      firstAt = std::move(at);
    }
  }
  return first;
}

GameObject* findByPath(std::string_view path, bool activeOnly) {
  for (Scene* s : Runtime::current().scenes().loadedScenes()) {
    // An inactive match does not end an active-only search; the next scene is tried.
    if (GameObject* o = s->find(path); o && (!activeOnly || o->activeInHierarchy())) return o;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
  // A slash anywhere makes this a path, so an object with a slash in its own name is not looked up
  // in the name index.
  if (nameOrPath.find('/') != std::string_view::npos) return findByPath(nameOrPath, true);
  return firstInWalkOrder(Runtime::current().scenes().objectIndex().withName(nameOrPath), true);
}

GameObject* GameObject::findAny(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) return findByPath(nameOrPath, false);
  return firstInWalkOrder(Runtime::current().scenes().objectIndex().withName(nameOrPath), false);
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  return firstInWalkOrder(Runtime::current().scenes().objectIndex().withTag(tag), true);
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  // The front of this list is what findWithTag() returns; with no active match it is empty.
  return inWalkOrder(Runtime::current().scenes().objectIndex().withTag(tag), true);
}

void destroy(GameObject& object) { Runtime::current().lifecycle().destroyLater(object); }
void destroy(Component& component) { Runtime::current().lifecycle().destroyLater(component); }
void dontDestroyOnLoad(GameObject& object) { Runtime::current().scenes().keep(object); }

}  // namespace engine
