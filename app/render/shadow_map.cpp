/*
 * Keeps a depth texture and the framebuffer that fills it, along with the matrices for drawing
 * into it and reading it back. init() comes first, once, with a GL context current. Each frame
 * then runs fit(), begin(), the depth draws and end(), after which textureMatrix() and the texture
 * serve the lookup.
 */
#include "app/render/shadow_map.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::init(int size) {
  size_ = size;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Compared on lookup: linear filtering then blends four comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // The lookup yields 1 where the reference depth is no farther than the stored one, so 1 means
  // lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so drawing and reading colour are switched off; desktop GL may
  // otherwise call the framebuffer incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!ok) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &depth_);
    // Zeroed names make ready() report false and keep the destructor from deleting them again.
    fbo_ = depth_ = 0;
  }
  return ok;
}

void ShadowMap::fit(const glm::vec3& focus, const glm::vec3& towardSun, float reach) {
  reach_ = reach;
  const glm::vec3 sun = glm::normalize(towardSun);
  // With the sun almost overhead, the Y axis would run nearly parallel to the line of sight and
  // lookAt could not form a stable basis.
  const glm::vec3 up = std::abs(sun.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye sits half this depth from the focus, so with reach 100 the range is 300 and the focus
  // lies in its middle at 150.
  const float depth = reach * 3.0f;
  glm::mat4 view = glm::lookAt(focus + sun * depth * 0.5f, focus, up);
  // Snap the focus to the texel grid in the light's plane.
  const float texelWorld = 2.0f * reach / static_cast<float>(size_ > 0 ? size_ : 1);
  glm::vec4 f = view * glm::vec4(focus, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(f) / texelWorld) * texelWorld;
  view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped.x - f.x, snapped.y - f.y, 0.0f)) * view;
  focus_ = focus;
  lightViewProj_ = glm::ortho(-reach, reach, -reach, reach, 0.0f, depth) * view;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  // The clear obeys the depth mask, so depth writes must be on when begin() is called.
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::end(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

glm::mat4 ShadowMap::textureMatrix() const {
  // Scales first, then shifts: -1 becomes 0 and 1 becomes 1, in depth as well as in x and y.
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  return bias * lightViewProj_;
}

}  // namespace render
