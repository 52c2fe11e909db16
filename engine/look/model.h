#pragma once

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

// The drawable form: one mesh per material, so a model is a handful of
// draws however many parts it has.
struct Model {
  struct Piece {
    std::string material;
    std::shared_ptr<const Mesh> mesh;
    glm::vec4 color{1.0f};  // the file's own colour (glTF base colour), white otherwise
  };
  std::string name;
  std::vector<Piece> pieces;

  bool empty() const { return pieces.empty(); }
  std::size_t triangleCount() const;
};

Model buildModel(const ModelDescription& description);

}  // namespace engine
