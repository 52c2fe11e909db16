#pragma once

#include <array>
#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/pass.h"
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

  void componentAdded(Component& component, bool isBehaviour);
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
  // Closes the holes left in the running lists by disabled behaviours.
  void compact();

  std::size_t runningCount() const { return running_.size() - holes_; }
  // Behaviours on one frame pass's list (those that may override it).
  std::size_t passCount(Pass pass) const;

 private:
  // The object's component at `index` as a behaviour, or nullptr.
  static Behaviour* behaviourAt(const GameObject& object, std::size_t index);
  static void eraseComponentAt(GameObject& object, std::size_t index);
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void tearDownTree(GameObject& object);
  void tearDown(Behaviour& behaviour);
  void wake(Behaviour& behaviour);
  void enable(Behaviour& behaviour);
  void disable(Behaviour& behaviour);
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  // One list per frame pass, in enable order; disabled behaviours leave a
  // hole until the end of the frame.
  struct PassEntry {
    Behaviour* behaviour;
    // Kept beside the pointer so the pass skips behaviours that wait for
    // start() without reading them.
    bool started;
  };
  struct PassList {
    std::vector<PassEntry> items;
    std::size_t holes = 0;
  };
  template <class F>
  void forEachStarted(Pass pass, const char* what, F&& call);
  void joinPasses(Behaviour& behaviour);
  void leavePass(Behaviour& behaviour, Pass pass);
  void markStarted(Behaviour& behaviour);
  void dropDefaults(Behaviour& behaviour);

  Runtime& runtime_;
  std::vector<Behaviour*> running_;
  std::size_t holes_ = 0;
  std::array<PassList, kPassCount> passes_;
  // Per behaviour type, the passes it is known not to override.
  std::unordered_map<std::type_index, unsigned char> defaultsByType_;
  std::vector<Ref<Behaviour>> toStart_;
  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
};

}  // namespace engine
