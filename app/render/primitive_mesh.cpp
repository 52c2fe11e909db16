/*
 * Builds the basic shapes at unit size with the engine's mesh builder, so that an object's scale
 * is also its size; the plane is a single grid cell of constant height zero.
 */
#include "app/render/primitive_mesh.h"

#include "engine/look/mesh_builder.h"

namespace render {

MeshData buildPrimitive(engine::PrimitiveShape shape) {
  engine::MeshBuilder b;
  switch (shape) {
    case engine::PrimitiveShape::Box: b.box(glm::vec3(1.0f)); break;
    case engine::PrimitiveShape::Cylinder: b.cylinder(0.5f, 1.0f, 24); break;
    case engine::PrimitiveShape::Sphere: b.sphere(0.5f, 24); break;
    case engine::PrimitiveShape::Plane:
      b.grid({1.0f, 1.0f}, {1, 1}, {1.0f, 1.0f}, [](float, float) { return 0.0f; });
      break;
  }
  return b.take();
}

}  // namespace render
