#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Material;
class Runtime;

enum class FogMode { Linear, Exponential };

struct FogSettings {
  bool enabled = false;
  FogMode mode = FogMode::Exponential;
  glm::vec4 color{0.5f, 0.5f, 0.5f, 1.0f};
  float density = 0.01f;
  float start = 0.0f;
  float end = 300.0f;
};

// Scene-wide look (sky, ambient light, fog) of the current runtime; a fresh
// runtime starts with no sky material and the defaults below.
class RenderSettings {
 public:
  static std::shared_ptr<Material> skybox();
  static void setSkybox(std::shared_ptr<Material> material);
  static glm::vec4 ambientLight();
  static void setAmbientLight(const glm::vec4& color);
  static FogSettings fog();
  static void setFog(const FogSettings& fog);
};

}  // namespace engine
