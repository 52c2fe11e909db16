#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/behaviour.h"
#include "engine/look/material.h"
#include "engine/look/mesh.h"

namespace engine {

enum class PrimitiveShape { Box, Cylinder, Sphere, Plane };

// Draws a primitive shape at its object's transform (unit size, scaled by
// the transform), or a built mesh when one is set. The shared material may serve many renderers; material()
// gives this renderer its own copy the first time it is asked for, so
// changes through it touch no other renderer.
class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveShape shape, std::shared_ptr<Material> material = nullptr)
      : shape_(shape), shared_(std::move(material)) {}

  PrimitiveShape shape() const { return shape_; }
  void setShape(PrimitiveShape shape) { shape_ = shape; }
  // A mesh drawn instead of the primitive; null goes back to the primitive.
  // A mesh set as a recipe is made the first time anything asks for it:
  // headless runs, which draw nothing, never pay for building it.
  const std::shared_ptr<const Mesh>& mesh() const {
    if (make_) mesh_ = std::exchange(make_, nullptr)();
    return mesh_;
  }
  void setMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    make_ = nullptr;
  }
  void setMeshRecipe(std::function<std::shared_ptr<const Mesh>()> make) {
    mesh_ = nullptr;
    make_ = std::move(make);
  }
  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool cast) { castShadows_ = cast; }

  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  // Replaces what this renderer draws with; drops its own copy.
  void setSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material, copied from the shared one (or a new
  // default one) on first use.
  Material& material();
  void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }
  // After material() the renderer draws with its copy, and sharedMaterial()
  // returns that copy.
  bool hasInstance() const { return instanced_; }

 private:
  PrimitiveShape shape_ = PrimitiveShape::Box;
  mutable std::shared_ptr<const Mesh> mesh_;
  mutable std::function<std::shared_ptr<const Mesh>()> make_;
  bool castShadows_ = true;
  std::shared_ptr<Material> shared_;
  bool instanced_ = false;
};

}  // namespace engine
