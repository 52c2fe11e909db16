#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/look/texture.h"

namespace engine {

// How a surface looks: a colour and named texture slots, each with its own
// offset and scale ("_MainTex" is the main one). Shared by renderers unless
// a renderer asks for its own copy.
class Material {
 public:
  static constexpr std::string_view kMainTex = "_MainTex";

  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& color) { color_ = color; }

  std::shared_ptr<Texture> mainTexture() const { return texture(kMainTex); }
  void setMainTexture(std::shared_ptr<Texture> texture) {
    setTexture(kMainTex, std::move(texture));
  }
  glm::vec2 mainTextureOffset() const { return textureOffset(kMainTex); }
  void setMainTextureOffset(glm::vec2 offset) { setTextureOffset(kMainTex, offset); }

  // An absent property reads as no texture, offset 0 and scale 1.
  std::shared_ptr<Texture> texture(std::string_view property) const;
  void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
  glm::vec2 textureOffset(std::string_view property) const;
  void setTextureOffset(std::string_view property, glm::vec2 offset);
  glm::vec2 textureScale(std::string_view property) const;
  void setTextureScale(std::string_view property, glm::vec2 scale);
  bool hasProperty(std::string_view property) const;
  // Number properties ("_Glossiness", "_Specular", "_Emission"); absent
  // ones read as the fallback.
  float floatProperty(std::string_view property, float fallback = 0.0f) const;
  void setFloat(std::string_view property, float value);

  // Engine-style spellings.
  std::shared_ptr<Texture> getTexture(std::string_view p) const { return texture(p); }
  glm::vec2 getTextureOffset(std::string_view p) const { return textureOffset(p); }

 private:
  struct Slot {
    std::shared_ptr<Texture> texture;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };
  const Slot* find(std::string_view property) const;
  Slot& slot(std::string_view property);

  std::string name_;
  glm::vec4 color_{1.0f};
  std::map<std::string, Slot, std::less<>> slots_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
