#pragma once

// The GL entry points of the platform's context. On the desktop they come
// straight from the system library (Mesa and the desktop drivers export the
// OpenGL 3.3 core ones, so no loader is needed); in the browser emscripten
// maps the OpenGL ES 3.0 ones onto WebGL2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL_opengl.h>
#endif
