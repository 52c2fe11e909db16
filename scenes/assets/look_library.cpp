/*
 * Turns the content's named materials and models into engine objects and stands them in a scene.
 * Both lookups store their result by name, the grey material and the empty model included, so an
 * unknown name is logged once and not at each use. Placing by name fetches the stored model, makes
 * a root object, and gives it one child per piece with the material that piece asks for.
 */
#include "scenes/assets/look_library.h"

#include <filesystem>

#include "engine/log.h"
#include "engine/look/gltf_model.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/texture.h"
#include "scenes/content/content.h"

namespace scenes {
namespace {

// A name outside the list gives a solid colour without a log line.
engine::TexturePattern patternOf(const std::string& name) {
  if (name == "noise") return engine::TexturePattern::Noise;
  if (name == "stripes") return engine::TexturePattern::Stripes;
  if (name == "checker") return engine::TexturePattern::Checker;
  return engine::TexturePattern::Solid;
}

// A name outside the list gives a plain box, again without a log line.
engine::PartShape partShape(const std::string& name) {
  if (name == "rounded") return engine::PartShape::RoundedBox;
  if (name == "cylinder") return engine::PartShape::Cylinder;
  if (name == "sphere") return engine::PartShape::Sphere;
  if (name == "extrude") return engine::PartShape::Extrude;
  if (name == "lathe") return engine::PartShape::Lathe;
  return engine::PartShape::Box;
}

}  // namespace

engine::ModelDescription describeModel(const std::string& name, const ModelContent& content) {
  engine::ModelDescription d;
  d.name = name;
  d.file = content.file;
  for (const ModelPartContent& p : content.parts) {
    engine::ModelPart part;
    part.shape = partShape(p.shape);
    part.material = p.material;
    part.position = p.at;
    part.rotation = p.rotate;
    part.size = p.size;
    part.radius = p.radius;
    part.segments = p.segments;
    part.profile = p.profile;
    part.mirrorX = p.mirror;
    d.parts.push_back(std::move(part));
  }
  return d;
}

std::shared_ptr<engine::Material> makeMaterial(const std::string& name, const MaterialContent& m) {
  auto material = std::make_shared<engine::Material>(name);
  // The colour lives in the texture; the tint only carries see-through.
  material->setColor({1.0f, 1.0f, 1.0f, m.alpha});
  auto texture = engine::Texture::make(name, patternOf(m.pattern), glm::vec4(m.color, 1.0f),
                                       glm::vec4(m.secondColor, 1.0f));
  texture->cells = m.cells;
  // Noise gets 128 by 128 texels and a solid colour a single one; stripes and checker keep the
  // size Texture::make gave them.
  if (texture->pattern == engine::TexturePattern::Noise) texture->width = texture->height = 128;
  if (texture->pattern == engine::TexturePattern::Solid) texture->width = texture->height = 1;
  material->setMainTexture(std::move(texture));
  material->setTextureScale(engine::Material::kMainTex, m.tiling);
  material->setFloat("_Specular", m.specular);
  material->setFloat("_Glossiness", m.gloss);
  material->setFloat("_Emission", m.emission);
  material->setFloat("_SnowCover", m.snowCover);
  material->setFloat("_Wet", m.wet);
  return material;
}

// Callers get the same pointer for the same name, so a change made to one object's material shows
// on the others that share it.
std::shared_ptr<engine::Material> LookLibrary::material(const std::string& name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second;
  const auto found = look_->materials.find(name);
  if (found == look_->materials.end()) {
    engine::Log::error("look: no material '" + name + "'; drawing it grey");
    return materials_[name] = makeMaterial(name, MaterialContent{glm::vec3(0.6f)});
  }
  return materials_[name] = makeMaterial(name, found->second);
}

// The reference stays good as long as the library: std::map leaves its entries in place on insert,
// and no code here erases or overwrites one.
const engine::Model& LookLibrary::model(const std::string& name) {
  auto it = models_.find(name);
  if (it != models_.end()) return it->second;
  const ModelContent* d = look_->model(name);
  if (!d) {
    engine::Log::error("look: no model '" + name + "'; drawing nothing");
    // A model without pieces, so place() still returns a root, only with no children.
    return models_[name] = engine::Model{name, {}};
  }
  if (!d->file.empty()) {
    std::filesystem::path file(d->file);
    // Relative paths start from the folder of the shipped content file, whichever content file was
    // read.
    if (file.is_relative()) file = defaultContentFile().parent_path() / file;
    std::string error;
    if (auto loaded = engine::loadGltfModel(file, &error)) return models_[name] = std::move(*loaded);
    engine::Log::error("look: model '" + name + "': " + error + "; using its parts");
  }
  return models_[name] = engine::buildModel(describeModel(name, *d));
}

engine::GameObject& LookLibrary::placeModel(const engine::Model& model, engine::Transform* parent,
                                            const std::string& name,
                                            const std::shared_ptr<engine::Material>& paint) {
  engine::GameObject& root = engine::GameObject::create(name, parent);
  for (const engine::Model::Piece& piece : model.pieces) {
    engine::GameObject& o = engine::GameObject::create(piece.material.empty() ? "Mesh" : piece.material,
                                                       &root.transform());
    std::shared_ptr<engine::Material> m;
    // Given paint wins over a content material called "paint"; without it the piece is looked up
    // like the others.
    if (piece.material == "paint" && paint) {
      m = paint;
    } else if (look_->materials.count(piece.material)) {
      // Asked for only after count() found it, since material() would log an error and store grey
      // for a name that belongs to the file.
      m = material(piece.material);
    } else {
      // A file's own material: its base colour.
      MaterialContent own{glm::vec3(piece.color)};
      own.alpha = piece.color.a;
      // Made anew for each piece and placement, not stored by name, so two files may use one name
      // for different colours.
      m = makeMaterial(piece.material, own);
    }
    // Made when first drawn, once for every place the model stands.
    o.addComponent<engine::MeshRenderer>().setMeshRecipe([mesh = piece.mesh] { return mesh.get(); });
    o.getComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(m));
  }
  return root;
}

engine::GameObject& LookLibrary::place(const std::string& name, engine::Transform* parent, const glm::vec3& at,
                                       float heading, float scale,
                                       const std::shared_ptr<engine::Material>& paint) {
  // Named apart from the thing it dresses ("Truck_Hauler" is the truck itself).
  engine::GameObject& root = placeModel(model(name), parent, name + "_Look", paint);
  // Set on the root alone, so the pieces move, turn and scale with it as one.
  root.transform().setLocalPosition(at);
  root.transform().setLocalRotation(engine::quatFromEuler({0.0f, heading, 0.0f}));
  root.transform().setLocalScale(glm::vec3(scale));
  return root;
}

}  // namespace scenes
