#pragma once

#include <cstddef>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Runtime;
class Scene;
struct GuiEvent;

// Drives the lifecycle callbacks of every behaviour: waking, enabling,
// starting, the per-frame passes and destruction at the end of the frame.
class Lifecycle {
 public:
  explicit Lifecycle(Runtime& runtime) : runtime_(runtime) {}

  void componentAdded(Component& component);
  void enabledChanged(Behaviour& behaviour);
  void activeChanged(GameObject& object, bool nowActive);
  // Wakes a freshly built scene's active objects in hierarchy order.
  void wakeScene(Scene& scene);
  // Runs onDisable/onDestroy for everything in the scene, ahead of freeing it.
  void unloadScene(Scene& scene);

  void destroyLater(GameObject& object);
  void destroyLater(Component& component);
  void flushDestroyed();

  void runStarts();
  void runFixedUpdate();
  void runUpdate();
  void runLateUpdate();
  void runGui(const GuiEvent& event);
  void broadcastFocus(bool focused);
  void broadcastPause(bool paused);
  // Closes the holes left in the running list by disabled behaviours.
  void compact();

  std::size_t runningCount() const { return running_.size() - holes_; }

 private:
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void tearDownTree(GameObject& object);
  void tearDown(Behaviour& behaviour);
  void wake(Behaviour& behaviour);
  void enable(Behaviour& behaviour);
  void disable(Behaviour& behaviour);
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  template <class F>
  void forEachStarted(const char* what, F&& call);

  Runtime& runtime_;
  std::vector<Behaviour*> running_;
  std::size_t holes_ = 0;
  std::vector<Ref<Behaviour>> toStart_;
  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
};

}  // namespace engine
