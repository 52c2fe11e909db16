#include "engine/lifecycle.h"

#include <algorithm>
#include <cstdint>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {

void Lifecycle::wake(Behaviour& b) {
  if (b.awoken_) return;
  b.awoken_ = true;
  runtime_.guard(b, "awake", [&] { b.awake(); });
}

void Lifecycle::enable(Behaviour& b) {
  if (b.running_ || !b.enabled_) return;
  b.running_ = true;
  b.runningIndex_ = static_cast<std::int32_t>(running_.size());
  running_.push_back(&b);
  joinPasses(b);
  if (!b.started_) toStart_.emplace_back(b);
  runtime_.guard(b, "onEnable", [&] { b.onEnable(); });
}

void Lifecycle::disable(Behaviour& b) {
  if (!b.running_) return;
  b.running_ = false;
  if (b.runningIndex_ >= 0) {
    running_[static_cast<std::size_t>(b.runningIndex_)] = nullptr;
    ++holes_;
    b.runningIndex_ = -1;
  }
  for (std::size_t p = 0; p < kPassCount; ++p) leavePass(b, static_cast<Pass>(p));
  runtime_.guard(b, "onDisable", [&] { b.onDisable(); });
}

Behaviour* Lifecycle::behaviourAt(const GameObject& object, std::size_t index) {
  Component* c = object.components_[index].get();
  if (index >= 64) return dynamic_cast<Behaviour*>(c);
  return (object.behaviourBits_ >> index) & 1 ? static_cast<Behaviour*>(c) : nullptr;
}

void Lifecycle::eraseComponentAt(GameObject& object, std::size_t index) {
  auto& list = object.components_;
  if (behaviourAt(object, index)) --object.behaviours_;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < 64) {
    // The bits above the gap move down one; the component that moved into
    // the last tracked place, if any, is asked.
    const std::uint64_t below = object.behaviourBits_ & ((std::uint64_t{1} << index) - 1);
    const std::uint64_t above = index == 63 ? 0 : (object.behaviourBits_ >> (index + 1)) << index;
    object.behaviourBits_ = below | above;
    if (list.size() > 63 && dynamic_cast<Behaviour*>(list[63].get())) {
      object.behaviourBits_ |= std::uint64_t{1} << 63;
    }
  }
}

void Lifecycle::componentAdded(Component& component, bool isBehaviour) {
  if (!isBehaviour || !component.gameObject().activeInHierarchy()) return;
  auto* b = static_cast<Behaviour*>(&component);
  wake(*b);
  if (component.gameObject().activeInHierarchy()) enable(*b);
}

void Lifecycle::enabledChanged(Behaviour& b) {
  if (!b.gameObject().activeInHierarchy()) return;
  if (b.enabled_) {
    wake(b);
    enable(b);
  } else {
    disable(b);
  }
}

void Lifecycle::activeChanged(GameObject& object, bool nowActive) {
  if (nowActive) {
    activateTree(object);
  } else {
    deactivateTree(object);
  }
}

void Lifecycle::activateTree(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  // Index loops: a callback may add components or children.
  for (std::size_t i = 0; object.behaviours_ != 0 && i < object.components_.size(); ++i) {
    Behaviour* b = behaviourAt(object, i);
    if (!b) continue;
    wake(*b);
    if (!object.activeInHierarchy()) return;
    enable(*b);
    if (!object.activeInHierarchy()) return;
  }
  const auto children = object.transform().children();
  for (Transform* child : children) activateTree(child->gameObject());
}

void Lifecycle::deactivateTree(GameObject& object) {
  for (std::size_t i = 0; object.behaviours_ != 0 && i < object.components_.size(); ++i) {
    Behaviour* b = behaviourAt(object, i);
    if (!b) continue;
    b->stopAllSequences();
    disable(*b);
  }
  const auto children = object.transform().children();
  for (Transform* child : children) {
    // Children inactive on their own were already switched off.
    if (child->gameObject().activeSelf()) deactivateTree(child->gameObject());
  }
}

void Lifecycle::wakeScene(Scene& scene) {
  scene.live_ = true;
  GameObject::activityChanged();
  scene.woken_ = true;
  const auto roots = scene.roots_;
  for (Transform* root : roots) activateTree(root->gameObject());
}

void Lifecycle::tearDown(Behaviour& b) {
  b.stopAllSequences();
  b.cancelInvoke();
  if (b.awoken_) runtime_.guard(b, "onDestroy", [&] { b.onDestroy(); });
}

void Lifecycle::tearDownTree(GameObject& object) {
  for (std::size_t i = 0; object.behaviours_ != 0 && i < object.components_.size(); ++i) {
    if (Behaviour* b = behaviourAt(object, i)) tearDown(*b);
  }
  const auto children = object.transform().children();
  for (Transform* child : children) tearDownTree(child->gameObject());
}

void Lifecycle::unloadScene(Scene& scene) {
  // Built and never woken (read for its names): nothing in it woke, so
  // nothing is owed onDisable or onDestroy, and the walk would only read
  // every object. Delayed calls and sequences a builder may have started
  // end with their behaviours, as for objects freed with the runtime.
  if (!scene.woken_) return;
  const auto roots = scene.roots_;
  std::vector<bool> wasActive;
  wasActive.reserve(roots.size());
  for (Transform* root : roots) wasActive.push_back(root->gameObject().activeInHierarchy());
  // From here nothing in the scene wakes or enables again: an onDisable that
  // shows another object must not put it back on the running list of a
  // scene about to be freed.
  scene.live_ = false;
  GameObject::activityChanged();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (wasActive[i]) deactivateTree(roots[i]->gameObject());
  }
  for (Transform* root : roots) tearDownTree(root->gameObject());
}

void Lifecycle::destroyLater(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  doomedObjects_.emplace_back(object);
}

void Lifecycle::destroyLater(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::error("cannot destroy the Transform of '" + component.name() +
               "'; destroy the object instead");
    return;
  }
  doomedComponents_.emplace_back(component);
}

void Lifecycle::destroyNow(GameObject& object) {
  if (object.activeInHierarchy()) deactivateTree(object);
  tearDownTree(object);

  // Pre-order list of the subtree; freed in reverse so children go first.
  std::vector<GameObject*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  }
  // It is going away: leaving an inactive parent must not wake it again.
  object.activeSelf_ = false;
  GameObject::activityChanged();
  Transform& t = object.transform();
  if (Transform* parent = t.parent()) {
    t.setParent(nullptr, false);
    (void)parent;
  }
  Scene& scene = object.scene();
  std::vector<std::unique_ptr<GameObject>> owned;
  owned.reserve(subtree.size());
  for (GameObject* o : subtree) owned.push_back(scene.release(*o));
  while (!owned.empty()) owned.pop_back();
}

void Lifecycle::destroyNow(Component& component) {
  GameObject& object = component.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    disable(*b);
    tearDown(*b);
  }
  // Found again: the callbacks may have added or removed components.
  auto& list = object.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != list.end()) eraseComponentAt(object, static_cast<std::size_t>(it - list.begin()));
}

void Lifecycle::flushDestroyed() {
  // onDestroy may destroy more; a few rounds settle it, and a runaway chain
  // waits for the next frame.
  for (int round = 0; round < 8 && (!doomedObjects_.empty() || !doomedComponents_.empty());
       ++round) {
    auto components = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (auto& c : components) {
      if (Component* p = c.get()) destroyNow(*p);
    }
    auto objects = std::move(doomedObjects_);
    doomedObjects_.clear();
    for (auto& o : objects) {
      if (GameObject* p = o.get()) destroyNow(*p);
    }
  }
}

void Lifecycle::runStarts() {
  auto pending = std::move(toStart_);
  toStart_.clear();
  for (auto& ref : pending) {
    Behaviour* b = ref.get();
    if (!b || b->started_ || !b->running_) continue;
    b->started_ = true;
    markStarted(*b);
    runtime_.guard(*b, "start", [&] { b->start(); });
  }
}

void Lifecycle::joinPasses(Behaviour& b) {
  const auto known = defaultsByType_.find(typeid(b));
  const unsigned char skip = known == defaultsByType_.end() ? 0 : known->second;
  for (std::size_t p = 0; p < kPassCount; ++p) {
    if (skip & Behaviour::passBit(static_cast<Pass>(p))) continue;
    PassList& list = passes_[p];
    b.passIndex_[p] = static_cast<std::int32_t>(list.items.size());
    list.items.push_back(PassEntry{&b, b.started_});
  }
}

void Lifecycle::markStarted(Behaviour& b) {
  for (std::size_t p = 0; p < kPassCount; ++p) {
    if (const std::int32_t index = b.passIndex_[p]; index >= 0) {
      passes_[p].items[static_cast<std::size_t>(index)].started = true;
    }
  }
}

void Lifecycle::leavePass(Behaviour& b, Pass pass) {
  const auto p = static_cast<std::size_t>(pass);
  const std::int32_t index = b.passIndex_[p];
  if (index < 0) return;
  passes_[p].items[static_cast<std::size_t>(index)] = PassEntry{nullptr, false};
  ++passes_[p].holes;
  b.passIndex_[p] = -1;
}

void Lifecycle::dropDefaults(Behaviour& b) {
  // The default callback ran: this type does not override that pass, so
  // neither this behaviour nor any later one of its type needs the call.
  const unsigned char marked = b.defaultPasses_;
  b.defaultPasses_ = 0;
  defaultsByType_[typeid(b)] |= marked;
  for (std::size_t p = 0; p < kPassCount; ++p) {
    if (marked & Behaviour::passBit(static_cast<Pass>(p))) leavePass(b, static_cast<Pass>(p));
  }
}

std::size_t Lifecycle::passCount(Pass pass) const {
  const PassList& list = passes_[static_cast<std::size_t>(pass)];
  return list.items.size() - list.holes;
}

namespace {
constexpr std::size_t kPrefetchAhead = 64;
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}
}  // namespace

template <class F>
void Lifecycle::forEachStarted(Pass pass, const char* what, F&& call) {
  // By index: callbacks may enable behaviours (appended) or disable them
  // (their slot is cleared, the list is compacted at the end of the frame).
  // The try sits outside the loop so the common path is a bare dispatch.
  // Per behaviour the loop reads its entry and what the call reads; the
  // behaviour itself again only after a default callback ran.
  std::vector<PassEntry>& items = passes_[static_cast<std::size_t>(pass)].items;
  std::size_t i = 0;
  while (i < items.size()) {
    Behaviour* b = nullptr;
    try {
      for (; i < items.size(); ++i) {
        // Slabs are not adjacent and enable order need not be creation
        // order; fetching well ahead (measured: 64 beats 8, 24 and 128 at
        // 100,000) hides each behaviour's miss behind the calls before it.
        if (i + kPrefetchAhead < items.size()) prefetch(items[i + kPrefetchAhead].behaviour);
        const PassEntry entry = items[i];  // a callback may grow the list
        b = entry.behaviour;
        if (!entry.started) continue;  // holes are never started
        call(*b);
        // Only a hint (any default callback sets it); the marks are the facts.
        if (Behaviour::defaultRan_) {
          Behaviour::defaultRan_ = false;
          if (b->defaultPasses_) dropDefaults(*b);
        }
      }
    } catch (const std::exception& e) {
      if (b) runtime_.reportException(*b, what, e.what());
      ++i;
    } catch (...) {
      if (b) runtime_.reportException(*b, what, "unknown exception");
      ++i;
    }
  }
}

void Lifecycle::runFixedUpdate() {
  forEachStarted(Pass::FixedUpdate, "fixedUpdate", [](Behaviour& b) { b.fixedUpdate(); });
}
void Lifecycle::runUpdate() {
  forEachStarted(Pass::Update, "update", [](Behaviour& b) { b.update(); });
}
void Lifecycle::runLateUpdate() {
  forEachStarted(Pass::LateUpdate, "lateUpdate", [](Behaviour& b) { b.lateUpdate(); });
}
void Lifecycle::runGui(const GuiEvent& event) {
  forEachStarted(Pass::Gui, "onGui", [&](Behaviour& b) { b.onGui(event); });
}

void Lifecycle::broadcastFocus(bool focused) {
  for (std::size_t i = 0; i < running_.size(); ++i) {
    if (Behaviour* b = running_[i]) {
      runtime_.guard(*b, "onApplicationFocus", [&] { b->onApplicationFocus(focused); });
    }
  }
}

void Lifecycle::broadcastPause(bool paused) {
  for (std::size_t i = 0; i < running_.size(); ++i) {
    if (Behaviour* b = running_[i]) {
      runtime_.guard(*b, "onApplicationPause", [&] { b->onApplicationPause(paused); });
    }
  }
}

void Lifecycle::compact() {
  if (holes_ != 0) {
    std::erase(running_, nullptr);
    for (std::size_t i = 0; i < running_.size(); ++i) {
      running_[i]->runningIndex_ = static_cast<std::int32_t>(i);
    }
    holes_ = 0;
  }
  for (std::size_t p = 0; p < kPassCount; ++p) {
    PassList& list = passes_[p];
    if (list.holes == 0) continue;
    std::erase_if(list.items, [](const PassEntry& e) { return e.behaviour == nullptr; });
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      list.items[i].behaviour->passIndex_[p] = static_cast<std::int32_t>(i);
    }
    list.holes = 0;
  }
}

}  // namespace engine
