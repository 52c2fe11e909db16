/*
 * Switches between registered scenes while a second, kept scene stays loaded beside the active
 * one. A plain load records a pending definition and an asynchronous one queues an operation;
 * endOfFrame picks at most one of them and passes it to performLoad. The immediate variants call
 * performLoad directly. Each switch unloads and frees the old active scene before the new one is
 * built.
 */
#include "engine/scene_manager.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

namespace {
// Simulated loading work: an asynchronous load reaches its hold point over a
// few frames, as a real one would.
constexpr float kAsyncProgressPerFrame = 0.3f;
constexpr float kAsyncHold = 0.9f;
}  // namespace

// Both scenes are woken here, so the runtime's lifecycle must already be constructed.
SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime),
      active_(std::make_unique<Scene>("", -1)),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // The untitled start scene and the kept scene are live from the start, so
  // objects made in code wake like those of a loaded scene.
  runtime_.lifecycle().wakeScene(*active_);
  runtime_.lifecycle().wakeScene(*kept_);
}

SceneManager::~SceneManager() {
  // The active scene's objects came after the kept ones: freed first, each
  // comes off the back of its lists in the index.
  active_.reset();
  kept_.reset();
}

void SceneManager::registerScene(SceneDefinition definition) {
  // A clash on either the name or the index rejects the whole definition, so a lookup by either
  // key has at most one match.
  auto same = [&](const SceneDefinition& d) {
    return d.name == definition.name || d.buildIndex == definition.buildIndex;
  };
  if (std::any_of(definitions_.begin(), definitions_.end(), same)) {
    Log::report(LogLevel::Error, "scene '" + definition.name + "' (build index " +
                                     std::to_string(definition.buildIndex) +
                                     ") clashes with a registered scene; ignored");
    return;
  }
  definitions_.push_back(std::move(definition));
}

bool SceneManager::hasScene(std::string_view name) const { return byName(name) != nullptr; }

const SceneDefinition* SceneManager::byName(std::string_view name) const {
  for (const auto& d : definitions_) {
    if (d.name == name) return &d;
  }
  Log::error("scene '" + std::string(name) + "' is not registered; the active scene stays");
  return nullptr;
}

const SceneDefinition* SceneManager::byIndex(int buildIndex) const {
  for (const auto& d : definitions_) {
    if (d.buildIndex == buildIndex) return &d;
  }
  Log::error("no scene has build index " + std::to_string(buildIndex) +
             "; the active scene stays");
  return nullptr;
}

bool SceneManager::load(std::string_view name) {
  const SceneDefinition* d = byName(name);
  // The switch waits for endOfFrame. A second request in the same frame replaces the first, while
  // an unknown name leaves an earlier request standing.
  if (d) pending_ = d;
  return d != nullptr;
}

bool SceneManager::load(int buildIndex) {
  const SceneDefinition* d = byIndex(buildIndex);
  if (d) pending_ = d;
  return d != nullptr;
}

bool SceneManager::loadNow(std::string_view name) {
  const SceneDefinition* d = byName(name);
  // The switch happens inside this call, so objects still in the old active scene are gone when it
  // returns.
  if (d) performLoad(*d);
  return d != nullptr;
}

bool SceneManager::loadNow(int buildIndex) {
  const SceneDefinition* d = byIndex(buildIndex);
  if (d) performLoad(*d);
  return d != nullptr;
}

bool SceneManager::buildUnwoken(std::string_view name) {
  const SceneDefinition* d = byName(name);
  if (d) performLoad(*d, false);
  return d != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::startAsync(const SceneDefinition* definition) {
  if (!definition) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  // The name is stored and looked up again at activation. The operation is shared with the caller,
  // who can follow its progress; an unknown scene gives null instead.
  op->sceneName_ = definition->name;
  async_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::loadAsync(std::string_view name) {
  return startAsync(byName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::loadAsync(int buildIndex) {
  return startAsync(byIndex(buildIndex));
}

void SceneManager::keep(GameObject& object) {
  if (&object.scene() == kept_.get()) return;
  if (object.transform().parent()) {
    Log::warning("'" + object.name() + "' is not a root object and cannot be kept across loads");
    return;
  }
  // The list grows while it is walked, hence the index. Parents come before their children, so the
  // kept scene, which frees from the back, destroys children first.
  std::vector<GameObject*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  }
  // Taken before the loop because adopt changes the object's scene: after the first move,
  // object.scene() would already be the kept one.
  Scene& from = object.scene();
  for (GameObject* o : subtree) kept_->adopt(from.release(*o));
}

void SceneManager::forEachObject(const std::function<void(GameObject&)>& visit) {
  std::function<void(Transform*)> walk = [&](Transform* t) {
    visit(t->gameObject());
    for (Transform* c : t->children()) walk(c);
  };
  for (Scene* s : loadedScenes()) {
    // A copy, so the loop stays valid if visit adds a root.
    const auto roots = s->rootTransforms();
    for (Transform* r : roots) walk(r);
  }
}

GameObject* SceneManager::findFirst(const std::function<bool(GameObject&)>& match) {
  // Parents are tested before their children, and the walk ends at the first match.
  std::function<GameObject*(Transform*)> walk = [&](Transform* t) -> GameObject* {
    if (match(t->gameObject())) return &t->gameObject();
    for (Transform* c : t->children()) {
      if (GameObject* g = walk(c)) return g;
    }
    return nullptr;
  };
  for (Scene* s : loadedScenes()) {
    for (Transform* r : s->rootTransforms()) {
      if (GameObject* g = walk(r)) return g;
    }
  }
  return nullptr;
}

void SceneManager::performLoad(const SceneDefinition& definition, bool wake) {
  runtime_.lifecycle().unloadScene(*active_);
  active_.reset();
  active_ = std::make_unique<Scene>(definition.name, definition.buildIndex);
  ++loadCount_;
  runtime_.sceneLoaded();
  try {
    // A builder that throws a standard exception leaves its partly built scene active, and that
    // scene is still woken when wake is set.
    definition.build(*active_);
  } catch (const std::exception& e) {
    Log::report(LogLevel::Error,
                "building scene '" + definition.name + "' failed: " + e.what());
  }
  if (wake) runtime_.lifecycle().wakeScene(*active_);
}

void SceneManager::endOfFrame() {
  // Taken and cleared before the switch, so a load requested by callbacks during it is kept for
  // the next frame.
  const SceneDefinition* next = pending_;
  pending_ = nullptr;
  std::shared_ptr<AsyncOperation> activated;
  for (auto& op : async_) {
    // Progress goes 0.3, 0.6, 0.9, so an operation can activate from its third call here. It then
    // holds at 0.9 while activation is disallowed, a plain load goes first, or an earlier
    // operation is chosen this frame.
    op->progress_ = std::min(kAsyncHold, op->progress_ + kAsyncProgressPerFrame);
    if (!next && !activated && op->progress_ >= kAsyncHold && op->allowActivation_) {
      activated = op;
    }
  }
  if (activated) {
    std::erase(async_, activated);
    next = byName(activated->sceneName_);
  }
  if (next) performLoad(*next);
  // Marked done after performLoad returns, so code polling the operation does not see completion
  // while the scene is still being built.
  if (activated) {
    activated->progress_ = 1.0f;
    activated->done_ = true;
  }
}

// The Scene instances themselves stay until the destructor frees them.
void SceneManager::unloadAll() {
  runtime_.lifecycle().unloadScene(*active_);
  runtime_.lifecycle().unloadScene(*kept_);
}

}  // namespace engine
