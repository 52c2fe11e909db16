#pragma once

#include <string>

#include <glm/glm.hpp>

#include "app/render/gl.h"

namespace render {

// A linked vertex + fragment shader pair with uniform setters by name.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // The sources start after the version line: the context's shader header
  // (see gl_context.h) is put in front of each. False with the compiler's
  // message in *error.
  bool build(const char* vertexSource, const char* fragmentSource, std::string* error);
  void use() const;
  GLuint id() const { return program_; }

  void set(const char* name, int v) const;
  void set(const char* name, float v) const;
  void set(const char* name, const glm::vec2& v) const;
  void set(const char* name, const glm::vec3& v) const;
  void set(const char* name, const glm::vec4& v) const;
  void set(const char* name, const glm::mat3& v) const;
  void set(const char* name, const glm::mat4& v) const;
  // A uniform array of `count` vec4s.
  void set(const char* name, const glm::vec4* v, int count) const;

 private:
  GLint location(const char* name) const;
  GLuint program_ = 0;
};

}  // namespace render
