/*
 * Fixes at compile time which OpenGL is used and keeps it in one constant record, which both the
 * context request and the shader builds read, so the two cannot disagree. requestGlContext only
 * stores attributes in SDL; they take effect when the window and its context are created.
 */
#include "app/render/gl_context.h"

#include <SDL_video.h>

#include "app/render/gl.h"

namespace render {

const GlContextKind& glContext() {
#ifdef __EMSCRIPTEN__
  static constexpr GlContextKind kind{
      "OpenGL ES 3.0 (WebGL2)", 3, 0, true,
      "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n",
      "#version 300 es"};
#else
  static constexpr GlContextKind kind{"OpenGL 3.3 core", 3, 3, false, "#version 330 core\n",
                                      "#version 330"};
#endif
  return kind;
}

void requestGlContext() {
  const GlContextKind& kind = glContext();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kind.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace render
