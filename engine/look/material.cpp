/*
 * Stores a material's texture slots and its numbers in two separate maps keyed by property name.
 * Reads go through find() and fall back to defaults without adding an entry, while the texture
 * setters go through slot(), which creates the entry on first use.
 */
#include "engine/look/material.h"

namespace engine {

const Material::Slot* Material::find(std::string_view property) const {
  // The map's std::less<> comparator allows the search without building a std::string.
  auto it = slots_.find(property);
  return it == slots_.end() ? nullptr : &it->second;
}

Material::Slot& Material::slot(std::string_view property) {
  auto it = slots_.find(property);
  // A new slot starts with the same values an absent one reads as, so setting one field leaves the
  // other two unchanged for readers.
  if (it == slots_.end()) it = slots_.emplace(std::string(property), Slot{}).first;
  return it->second;
}

std::shared_ptr<Texture> Material::texture(std::string_view property) const {
  const Slot* s = find(property);
  return s ? s->texture : nullptr;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  slot(property).texture = std::move(texture);
}

glm::vec2 Material::textureOffset(std::string_view property) const {
  const Slot* s = find(property);
  return s ? s->offset : glm::vec2(0.0f);
}

void Material::setTextureOffset(std::string_view property, glm::vec2 offset) {
  slot(property).offset = offset;
}

glm::vec2 Material::textureScale(std::string_view property) const {
  const Slot* s = find(property);
  return s ? s->scale : glm::vec2(1.0f);
}

void Material::setTextureScale(std::string_view property, glm::vec2 scale) {
  slot(property).scale = scale;
}

// Looks at texture slots, not numbers; setting just an offset is enough to make it true.
bool Material::hasProperty(std::string_view property) const { return find(property) != nullptr; }

float Material::floatProperty(std::string_view property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

void Material::setFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) {
    floats_.emplace(std::string(property), value);
  } else {
    it->second = value;
  }
}

}  // namespace engine
