#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

class Component;

// The root of a UI tree, laid out in its reference size and drawn by the
// front end scaled to the screen; higher sort orders draw on top.
class Canvas : public Behaviour {
 public:
  glm::vec2 referenceSize() const { return referenceSize_; }
  void setReferenceSize(glm::vec2 size) { referenceSize_ = size; }
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  // The canvas an element belongs to: the nearest one up its hierarchy.
  static Canvas* of(const Component& element);

 private:
  glm::vec2 referenceSize_{1920.0f, 1080.0f};
  int sortOrder_ = 0;
};

}  // namespace engine
