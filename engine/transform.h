#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale in a hierarchy. Y is up, +Z forward, +X right;
// Euler angles are degrees applied Z, then X, then Y.
class Transform final : public Component {
 public:
  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& r);
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& r);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  void translate(const glm::vec3& delta, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void lookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

  Transform* parent() const { return parent_; }
  // keepWorldPose: the object stays where it is in the world.
  void setParent(Transform* parent, bool keepWorldPose = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  // Out of range: logs one line and returns nullptr.
  Transform* getChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a path of names ("Body/Wheel_FL").
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform& ancestor) const;

  // Bumps on every change of this transform's own pose.
  std::uint64_t version() const { return version_; }

  // Something that keeps its own copy of this pose (a physics body) hears
  // when it changes, through this transform or any ancestor, so nothing has
  // to poll every pose each step. A watch is removed before its transform
  // goes away.
  struct Watch {
    virtual void poseChanged() = 0;
    Watch* nextWatch = nullptr;

   protected:
    ~Watch() = default;
  };
  void addWatch(Watch& w);
  void removeWatch(Watch& w);

 private:
  void touched() {
    ++version_;
    if (cached_ != 0) forgetWorld();
    if (watchedBelow_ != 0) tellWatches();
  }
  void tellWatches();
  void countWatches(std::int64_t delta);

  // The world pose is cached, each part worked out on first use from the
  // parent's cached pose with the very operations an uncached walk up the
  // hierarchy would do, so a cached answer is bit for bit the walked one.
  // A transform with nothing cached has nothing cached below it either, so
  // a move stops forgetting where the subtree already holds nothing.
  enum Cached : std::uint8_t { kCurrent = 1, kMatrix = 2, kInverse = 4, kRotation = 8 };
  // Made on the first question about the world pose: many transforms of a
  // scene (text, dressing) are never asked.
  struct WorldPose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 matrix{1.0f};
    glm::mat4 inverse{1.0f};
  };
  void forgetWorld();
  void makeCurrent() const;
  WorldPose& pose() const;
  const glm::mat4& worldMatrix() const;
  const glm::mat4& worldInverse() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;
  Watch* watches_ = nullptr;
  // Watches on this transform and its descendants: a move walks down only
  // where someone listens.
  std::uint64_t watchedBelow_ = 0;
  mutable std::uint8_t cached_ = 0;
  mutable std::unique_ptr<WorldPose> world_;
};

// Euler helpers for the Z-X-Y convention, angles in degrees in [0, 360).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
