#include "engine/lifecycle.h"

#include <algorithm>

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
  b.runningIndex_ = static_cast<long>(running_.size());
  running_.push_back(&b);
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
  runtime_.guard(b, "onDisable", [&] { b.onDisable(); });
}

void Lifecycle::componentAdded(Component& component) {
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (!b || !component.gameObject().activeInHierarchy()) return;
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
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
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
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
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
  const auto roots = scene.roots_;
  for (Transform* root : roots) activateTree(root->gameObject());
}

void Lifecycle::tearDown(Behaviour& b) {
  b.stopAllSequences();
  b.cancelInvoke();
  if (b.awoken_) runtime_.guard(b, "onDestroy", [&] { b.onDestroy(); });
}

void Lifecycle::tearDownTree(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get())) tearDown(*b);
  }
  const auto children = object.transform().children();
  for (Transform* child : children) tearDownTree(child->gameObject());
}

void Lifecycle::unloadScene(Scene& scene) {
  const auto roots = scene.roots_;
  std::vector<bool> wasActive;
  wasActive.reserve(roots.size());
  for (Transform* root : roots) wasActive.push_back(root->gameObject().activeInHierarchy());
  // From here nothing in the scene wakes or enables again: an onDisable that
  // shows another object must not put it back on the running list of a
  // scene about to be freed.
  scene.live_ = false;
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
  auto& list = object.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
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
    runtime_.guard(*b, "start", [&] { b->start(); });
  }
}

template <class F>
void Lifecycle::forEachStarted(const char* what, F&& call) {
  // By index: callbacks may enable behaviours (appended) or disable them
  // (their slot is cleared, the list is compacted at the end of the frame).
  // The try sits outside the loop so the common path is a bare dispatch.
  std::size_t i = 0;
  while (i < running_.size()) {
    try {
      for (; i < running_.size(); ++i) {
        Behaviour* b = running_[i];
        if (b && b->started_) call(*b);
      }
    } catch (const std::exception& e) {
      if (Behaviour* b = running_[i]) runtime_.reportException(*b, what, e.what());
      ++i;
    } catch (...) {
      if (Behaviour* b = running_[i]) runtime_.reportException(*b, what, "unknown exception");
      ++i;
    }
  }
}

void Lifecycle::runFixedUpdate() {
  forEachStarted("fixedUpdate", [](Behaviour& b) { b.fixedUpdate(); });
}
void Lifecycle::runUpdate() {
  forEachStarted("update", [](Behaviour& b) { b.update(); });
}
void Lifecycle::runLateUpdate() {
  forEachStarted("lateUpdate", [](Behaviour& b) { b.lateUpdate(); });
}
void Lifecycle::runGui(const GuiEvent& event) {
  forEachStarted("onGui", [&](Behaviour& b) { b.onGui(event); });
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
  if (holes_ == 0) return;
  std::erase(running_, nullptr);
  for (std::size_t i = 0; i < running_.size(); ++i) running_[i]->runningIndex_ = static_cast<long>(i);
  holes_ = 0;
}

}  // namespace engine
