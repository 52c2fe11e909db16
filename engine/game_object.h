#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/object_index.h"
#include "engine/transform.h"

namespace engine {

class Behaviour;
class Scene;

// The component as a T, or nullptr: a dynamic_cast whose answer is
// remembered per component class. Lookups by type ask about the same few
// classes over and over, and a cast that fails walks the class's bases
// comparing their names. Each slot holds a class's type_info address with
// the answer in its low bit (type_info is pointer aligned), in one word so a
// slot is never read half written. Slots are filled once and never given
// to another class (open addressing): with a slot per class, two classes
// met alternately would knock each other out whenever the binary's layout
// put their type_info on one slot, and the cost of a lookup would move with
// unrelated changes. The game has far fewer component classes than slots;
// should a table ever fill, the rest are simply cast each time.
inline std::uintptr_t componentClass(const Component& c) {
  // Out of the template: inside an if-constexpr branch of a template, GCC 12
  // reads typeid of a non-dependent operand as its static type.
  return reinterpret_cast<std::uintptr_t>(&typeid(c));
}

template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    constexpr std::size_t kSlots = 128;
    static std::atomic<std::uintptr_t> slots[kSlots];
    const std::uintptr_t type = componentClass(*c);
    // Fibonacci hashing spreads type_info objects laid out side by side.
    std::size_t i = static_cast<std::size_t>((std::uint64_t{type} * 0x9E3779B97F4A7C15ull) >> 57);
    for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) & (kSlots - 1)) {
      std::uintptr_t known = slots[i].load(std::memory_order_relaxed);
      if (known == 0) {
        T* t = dynamic_cast<T*>(c);
        if (slots[i].compare_exchange_strong(known, type | (t ? 1 : 0), std::memory_order_relaxed)) return t;
        // Another thread filled it first: `known` now holds its class.
      }
      if ((known & ~std::uintptr_t{1}) == type) return (known & 1) ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
  }
}

// A named, tagged node of a scene with its components. Created through a
// Scene (or GameObject::create at run time), owned by it.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new object in the active scene.
  static GameObject& create(std::string name, Transform* parent = nullptr);
  // First active object with this name (or path "A/B") in the loaded scenes.
  static GameObject* find(std::string_view nameOrPath);
  // The same, active or not: what a walk of the loaded scenes meets first.
  static GameObject* findAny(std::string_view nameOrPath);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  // Answered from the last walk up the hierarchy while nothing that can
  // change it (an object's own flag, a parent, a scene coming to life or
  // going) has changed anywhere since; such a change calls activityChanged().
  bool activeInHierarchy() const;
  void setActive(bool active);
  static void activityChanged() { activity_.fetch_add(1, std::memory_order_relaxed); }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), std::is_base_of_v<Behaviour, T>);
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = componentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object's own components first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
      if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent()) {
      if (auto* c = t->gameObject().getComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Lifecycle;
  GameObject(Scene& scene, std::string name);

  void attach(std::unique_ptr<Component> component, bool isBehaviour);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_->children()) {
      child->gameObject().collectInChildren<T>(out, includeInactive);
    }
  }

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  mutable bool activeCached_ = false;  // activeInHierarchy() as of activeAt_
  mutable std::uint64_t activeAt_ = 0;
  static inline std::atomic<std::uint64_t> activity_{1};
  Scene* scene_;
  ObjectIndex* index_ = nullptr;
  ObjectIndex::Listing listing_;
  // Behaviours among the components: the lifecycle's walks skip the
  // components of objects without any, most of a level's scenery.
  std::uint32_t behaviours_ = 0;
  // Which of the first 64 components are behaviours (bit i for
  // components_[i]), so the walks need no dynamic_cast to tell.
  std::uint64_t behaviourBits_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return gameObject_->getComponentsInChildren<T>(includeInactive);
}

// Destruction takes effect at the end of the frame.
void destroy(GameObject& object);
void destroy(Component& component);
// Keeps a root object (and its subtree) across scene loads.
void dontDestroyOnLoad(GameObject& object);

}  // namespace engine
