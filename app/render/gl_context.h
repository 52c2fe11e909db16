#pragma once

// Which OpenGL the renderer and the UI draw with. It is chosen here alone:
// OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL2) in the browser. The
// shaders are written once in the common subset of GLSL 3.30 and GLSL ES 3.00
// and get their first lines from this choice, so no source names a version.
namespace render {

struct GlContextKind {
  const char* name;  // for messages, e.g. "OpenGL 3.3 core"
  int major;
  int minor;
  bool es;
  // The version and default precision lines every GLSL source starts with.
  const char* shaderHeader;
  // The version line Dear ImGui's OpenGL 3 backend compiles its shaders with.
  const char* uiShaderVersion;
};

const GlContextKind& glContext();

// Asks SDL for this context; call after the video subsystem is up and
// before the window is created.
void requestGlContext();

}  // namespace render
