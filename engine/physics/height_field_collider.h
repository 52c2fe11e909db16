#pragma once

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/height_field.h"

namespace engine {

// Ground shaped by a height field, in its object's local space; static
// ground, for an object without a rigid body.
class HeightFieldCollider final : public Collider {
 public:
  const std::shared_ptr<const HeightField>& field() const { return field_; }
  // An invalid field leaves the collider without ground (one log line).
  void setField(std::shared_ptr<const HeightField> field);

 private:
  std::shared_ptr<const HeightField> field_;
  // The world's current shape reads the old heights until it is rebuilt.
  std::shared_ptr<const HeightField> retired_;
};

}  // namespace engine
