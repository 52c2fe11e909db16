#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/look/mesh.h"

namespace engine {

enum class PartShape { Box, RoundedBox, Cylinder, Sphere, Extrude, Lathe };

// One solid of a described model. `size` is the box's size, or (diameter,
// height, diameter) of a cylinder or sphere, or the extrusion's depth in z;
// `profile` is the extrusion's outline (forward, up: it is pushed across
// the model's width) or the lathe's (radius, height) profile.
struct ModelPart {
  PartShape shape = PartShape::Box;
  std::string material;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // degrees, applied Z, X, then Y like a transform
  glm::vec3 size{1.0f};
  float radius = 0.1f;       // rounded box corners
  int segments = 0;          // 0: the shape's default
  std::vector<glm::vec2> profile;
  // Also placed mirrored to the other side (x negated): mirrors, lights, tanks.
  bool mirrorX = false;
};

// A model made of parts, or read from a glTF file when `file` is set.
struct ModelDescription {
  std::string name;
  std::vector<ModelPart> parts;
  std::string file;
};

// A mesh made the first time anything asks for it and then kept; copies
// share the one made. A described model's meshes feed only drawing (and
// what measures them), so runs that draw nothing never make most of them.
class KeptMesh {
 public:
  KeptMesh() = default;
  // One at hand.
  KeptMesh(std::shared_ptr<const Mesh> mesh);  // NOLINT(google-explicit-constructor): a mesh is one at hand
  explicit KeptMesh(std::function<std::shared_ptr<const Mesh>()> make);

  const std::shared_ptr<const Mesh>& get() const;
  const Mesh& operator*() const { return *get(); }
  const Mesh* operator->() const { return get().get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  struct Kept {
    std::function<std::shared_ptr<const Mesh>()> make;
    std::shared_ptr<const Mesh> mesh;
  };
  std::shared_ptr<Kept> kept_;
};

// The drawable form: one mesh per material, so a model is a handful of
// draws however many parts it has.
struct Model {
  struct Piece {
    std::string material;
    KeptMesh mesh;
    glm::vec4 color{1.0f};  // the file's own colour (glTF base colour), white otherwise
  };
  std::string name;
  std::vector<Piece> pieces;

  bool empty() const { return pieces.empty(); }
  std::size_t triangleCount() const;
};

// Each material's mesh is made when first asked for. A material whose
// parts might all come out empty (a lathe or an extrusion without enough
// points) is made at once, as a model holds no empty piece.
Model buildModel(const ModelDescription& description);

}  // namespace engine
