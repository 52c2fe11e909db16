/*
 * Turns a model description into one mesh per material. buildModel groups the parts by material
 * and gives each group a recipe that places every part with partMatrix and adds its solid through
 * addPart to a fresh MeshBuilder. KeptMesh holds that recipe, or a finished mesh, in state shared
 * by its copies, and get() runs the recipe on first use. Groups that might turn out empty are
 * built at once, so that they can be left out of the model.
 */
#include "engine/look/model.h"

#include <algorithm>
#include <set>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/look/mesh_builder.h"

namespace engine {
namespace {

// Points go through these steps from last to first: Z, X and Y rotation, then the move, then the
// mirror. Because the mirror comes last it flips the placed part, so one at x = 2 lands at x = -2
// with its rotation mirrored too.
glm::mat4 partMatrix(const ModelPart& p, bool mirrored) {
  glm::mat4 m(1.0f);
  if (mirrored) m = glm::scale(m, glm::vec3(-1, 1, 1));
  m = glm::translate(m, p.position);
  m = glm::rotate(m, glm::radians(p.rotation.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(p.rotation.x), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(p.rotation.z), glm::vec3(0, 0, 1));
  return m;
}

int segmentsOr(const ModelPart& p, int fallback) { return p.segments > 0 ? p.segments : fallback; }

void addPart(MeshBuilder& b, const ModelPart& p) {
  switch (p.shape) {
    case PartShape::Box: b.box(p.size); break;
    case PartShape::RoundedBox: b.roundedBox(p.size, p.radius, segmentsOr(p, 3)); break;
    case PartShape::Cylinder:
      b.cylinder(p.size.x * 0.5f, p.size.y, segmentsOr(p, MeshBuilder::kDefaultSegments));
      break;
    case PartShape::Sphere: {
      // A sphere scaled to its size makes ellipsoids: tree crowns, boulders.
      const glm::mat4 base = b.transform();
      b.setTransform(base * glm::scale(glm::mat4(1.0f), p.size));
      b.sphere(0.5f, segmentsOr(p, 12));
      b.setTransform(base);
      break;
    }
    case PartShape::Extrude: {
      // The outline is drawn as a side view (forward, up) and pushed across
      // the width: builder z becomes the model's x.
      const glm::mat4 base = b.transform();
      // A quarter turn about Y, not a reflection: builder x becomes model -z, and builder z
      // becomes model x.
      const glm::mat4 side{glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0),
                           glm::vec4(0, 0, 0, 1)};
      std::vector<glm::vec2> outline;
      outline.reserve(p.profile.size());
      // Negating forward cancels the turn's sign: profile point (2, 1) becomes (-2, 1) here and
      // ends at z = 2, y = 1. This reverses the outline's winding, which extrude accepts either
      // way.
      for (glm::vec2 q : p.profile) outline.push_back({-q.x, q.y});
      b.setTransform(base * side);
      b.extrude(outline, p.size.x);
      b.setTransform(base);
      break;
    }
    case PartShape::Lathe: b.lathe(p.profile, segmentsOr(p, MeshBuilder::kDefaultSegments)); break;
  }
}

}  // namespace

KeptMesh::KeptMesh(std::shared_ptr<const Mesh> mesh) : kept_(std::make_shared<Kept>(Kept{nullptr, std::move(mesh)})) {}

KeptMesh::KeptMesh(std::function<std::shared_ptr<const Mesh>()> make)
    : kept_(std::make_shared<Kept>(Kept{std::move(make), nullptr})) {}

const std::shared_ptr<const Mesh>& KeptMesh::get() const {
  static const std::shared_ptr<const Mesh> none;
  if (!kept_) return none;
  // The recipe is cleared before it runs, so it runs at most once, and a null result is kept
  // rather than tried again.
  if (kept_->make) kept_->mesh = std::exchange(kept_->make, nullptr)();
  return kept_->mesh;
}

std::size_t Model::triangleCount() const {
  std::size_t n = 0;
  // Testing p.mesh goes through get(), so counting makes every mesh still waiting on its recipe.
  for (const Piece& p : pieces) n += p.mesh ? p.mesh->triangleCount() : 0;
  return n;
}

Model buildModel(const ModelDescription& description) {
  // Parts of one material go into one mesh, in the order materials first
  // appear; each material's parts in their own order, as one builder per
  // material takes them.
  std::vector<std::string> order;
  std::set<std::string> drawn;  // materials with a part that always has triangles
  for (const ModelPart& part : description.parts) {
    if (std::find(order.begin(), order.end(), part.material) == order.end()) order.push_back(part.material);
    if (part.shape == PartShape::Box || part.shape == PartShape::RoundedBox || part.shape == PartShape::Cylinder) {
      drawn.insert(part.material);
    }
  }
  // The recipes can run long after the caller's description is gone, so they share this one copy
  // of the parts.
  const auto parts = std::make_shared<const std::vector<ModelPart>>(description.parts);
  Model model;
  model.name = description.name;
  for (const std::string& material : order) {
    auto make = [parts, material, name = description.name + "/" + material] {
      MeshBuilder b;
      for (const ModelPart& part : *parts) {
        if (part.material != material) continue;
        for (bool mirrored : {false, true}) {
          if (mirrored && !part.mirrorX) continue;
          b.setTransform(partMatrix(part, mirrored));
          addPart(b, part);
        }
      }
      auto mesh = std::make_shared<Mesh>(b.take());
      mesh->name = name;
      return std::shared_ptr<const Mesh>(std::move(mesh));
    };
    // A material with only spheres, extrusions or lathes is not in the set, so its mesh is made
    // here to test it.
    if (drawn.count(material)) {
      model.pieces.push_back({material, KeptMesh(std::move(make)), glm::vec4(1.0f)});
    } else if (std::shared_ptr<const Mesh> mesh = make(); !mesh->empty()) {
      model.pieces.push_back({material, KeptMesh(std::move(mesh)), glm::vec4(1.0f)});
    }
  }
  return model;
}

}  // namespace engine
