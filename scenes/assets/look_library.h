#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/look/model.h"
#include "scenes/content/look_content.h"

namespace scenes {

// The content's materials and models made drawable, each once per scene
// build and then shared by every object that shows it.
class LookLibrary {
 public:
  explicit LookLibrary(const LookContent& look) : look_(&look) {}

  const LookContent& content() const { return *look_; }
  // A content material; an unknown name gives a grey one (with one line).
  std::shared_ptr<engine::Material> material(const std::string& name);
  // A model from its parts, or from its glTF file (relative to the content
  // folder) when it names one; a file that fails falls back to the parts.
  const engine::Model& model(const std::string& name);
  bool hasModel(const std::string& name) const { return look_->model(name) != nullptr; }

  // Child objects under `parent` drawing the model, one per material;
  // "paint" parts take `paint` when given. Returns the model's root.
  engine::GameObject& place(const std::string& model, engine::Transform* parent, const glm::vec3& at,
                            float heading = 0.0f, float scale = 1.0f,
                            const std::shared_ptr<engine::Material>& paint = nullptr);
  // The same, for a model built here rather than read from content.
  engine::GameObject& placeModel(const engine::Model& model, engine::Transform* parent, const std::string& name,
                                 const std::shared_ptr<engine::Material>& paint = nullptr);

 private:
  const LookContent* look_;
  std::map<std::string, std::shared_ptr<engine::Material>> materials_;
  std::map<std::string, engine::Model> models_;
};

// The engine's form of a content model.
engine::ModelDescription describeModel(const std::string& name, const ModelContent& content);
// A material made from its description.
std::shared_ptr<engine::Material> makeMaterial(const std::string& name, const MaterialContent& m);

}  // namespace scenes
