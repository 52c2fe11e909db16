#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object_index.h"
#include "engine/scene.h"

namespace engine {

class GameObject;
class Runtime;

struct SceneDefinition {
  std::string name;
  int buildIndex = 0;
  // Creates the scene's objects and wires their fields; nothing wakes until
  // it returns.
  std::function<void(Scene&)> build;
};

// Progress of an asynchronous load. Progress holds at 0.9 until activation
// is allowed; then the scene replaces the active one at the end of a frame.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowActivation_ = true;
};

class SceneManager {
 public:
  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  void registerScene(SceneDefinition definition);
  bool hasScene(std::string_view name) const;
  int sceneCount() const { return static_cast<int>(definitions_.size()); }

  // Replace the active scene at the end of this frame. Unknown scenes log one
  // error and change nothing.
  bool load(std::string_view name);
  bool load(int buildIndex);
  std::shared_ptr<AsyncOperation> loadAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> loadAsync(int buildIndex);
  // Loads at once, outside the frame (start-up, tests).
  bool loadNow(std::string_view name);
  bool loadNow(int buildIndex);
  // Builds a registered scene as the active one and leaves it as a load
  // holds it before anything in it wakes: nothing in it runs. For reading
  // what a scene holds (catalogs, checks) in a runtime of its own.
  bool buildUnwoken(std::string_view name);

  Scene& activeScene() { return *active_; }
  // Counts scene loads, so a reload of the same scene can be told apart.
  std::uint64_t loadCount() const { return loadCount_; }
  Scene& keptScene() { return *kept_; }
  ObjectIndex& objectIndex() { return index_; }
  std::vector<Scene*> loadedScenes() { return {active_.get(), kept_.get()}; }
  void keep(GameObject& object);

  // Visits every object of the loaded scenes in hierarchy order.
  void forEachObject(const std::function<void(GameObject&)>& visit);
  // The first object in hierarchy order that matches; stops there.
  GameObject* findFirst(const std::function<bool(GameObject&)>& match);

  void endOfFrame();
  // Unloads everything with the usual callbacks (orderly exit).
  void unloadAll();

 private:
  const SceneDefinition* byName(std::string_view name) const;
  const SceneDefinition* byIndex(int buildIndex) const;
  std::shared_ptr<AsyncOperation> startAsync(const SceneDefinition* definition);
  void performLoad(const SceneDefinition& definition, bool wake = true);

  Runtime& runtime_;
  std::vector<SceneDefinition> definitions_;
  // Before the scenes: their objects leave it as they are freed.
  ObjectIndex index_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  const SceneDefinition* pending_ = nullptr;
  std::uint64_t loadCount_ = 0;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace engine
