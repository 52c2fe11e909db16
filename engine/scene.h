#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A loaded scene: owns its objects and keeps the order of its roots.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Built and woken; while a builder runs, new components do not wake.
  bool isLive() const { return live_; }

  GameObject& createObject(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> rootObjects() const;
  std::vector<Transform*>& rootTransforms() { return roots_; }
  const std::vector<Transform*>& rootTransforms() const { return roots_; }
  // First object with this name, or the object at a path of names "A/B/C".
  GameObject* find(std::string_view nameOrPath) const;
  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class SceneManager;
  friend class Lifecycle;

  std::unique_ptr<GameObject> release(GameObject& object);
  void adopt(std::unique_ptr<GameObject> object);

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  // Was ever live: in a scene that never was, no behaviour ever woke.
  bool woken_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
};

}  // namespace engine
