#pragma once

#include <glm/glm.hpp>

#include "app/render/gl.h"

namespace render {

// The sun's depth picture of the world around the view, for shadows: a
// square of `reach` metres each way around a focus point, re-fitted each
// frame and snapped to whole texels so shadows do not crawl as the camera
// moves.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool init(int size);
  // Sets up the light's view; `towardSun` points at the sun.
  void fit(const glm::vec3& focus, const glm::vec3& towardSun, float reach);
  // Binds the depth target; end() returns to the window's framebuffer.
  void begin();
  void end(int width, int height);

  const glm::mat4& lightViewProj() const { return lightViewProj_; }
  // Light clip space to texture space, for the lookup.
  glm::mat4 textureMatrix() const;
  GLuint texture() const { return depth_; }
  float texel() const { return size_ > 0 ? 1.0f / size_ : 0.0f; }
  bool ready() const { return fbo_ != 0; }
  glm::vec3 focus() const { return focus_; }
  float reach() const { return reach_; }

 private:
  GLuint fbo_ = 0, depth_ = 0;
  int size_ = 0;
  glm::mat4 lightViewProj_{1.0f};
  glm::vec3 focus_{0.0f};
  float reach_ = 0.0f;
};

}  // namespace render
