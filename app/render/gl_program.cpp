/*
 * Compiles a vertex and a fragment source behind the context's header, links them into one program
 * and sets its uniforms by name. A failure comes back as a zero id from compile() and as false
 * from build(), with the message in *error and no shader object left behind. The setters write to
 * whichever program is bound, so use() has to come before them, and build() before that.
 */
#include "app/render/gl_program.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/gl_context.h"

namespace render {
namespace {

GLuint compile(GLenum kind, const char* source, std::string* error) {
  const std::string what = kind == GL_VERTEX_SHADER ? "vertex" : "fragment";
  // The context decides the version line; a source with its own would not
  // compile on the other platform, so it is refused on every one.
  if (std::strstr(source, "#version")) {
    *error = what + " shader: names its own #version; the context's header comes first";
    return 0;
  }
  const GLuint shader = glCreateShader(kind);
  // GL joins the two strings into one source; the null lengths below mean that both end in a zero
  // byte.
  const char* parts[] = {glContext().shaderHeader, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = what + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The shaders are still attached, so this only marks them: GL frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    *error = std::string("shader link: ") + log;
    glDeleteProgram(program_);
    // Zero keeps the destructor from deleting the same program again.
    program_ = 0;
    return false;
  }
  return true;
}

void GlProgram::use() const { glUseProgram(program_); }
// GL answers -1 for a name the linked program does not use, and the glUniform calls ignore that
// location, so setting such a uniform does nothing.
GLint GlProgram::location(const char* name) const { return glGetUniformLocation(program_, name); }
void GlProgram::set(const char* name, int v) const { glUniform1i(location(name), v); }
void GlProgram::set(const char* name, float v) const { glUniform1f(location(name), v); }
void GlProgram::set(const char* name, const glm::vec2& v) const { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::vec3& v) const { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::vec4& v) const { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::vec4* v, int count) const {
  // The vec4s lie one after another in memory, so the address of the first serves for all; v must
  // hold at least count of them.
  glUniform4fv(location(name), count, glm::value_ptr(v[0]));
}
void GlProgram::set(const char* name, const glm::mat3& v) const {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::mat4& v) const {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace render
