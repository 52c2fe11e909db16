// The SDL and OpenGL functions the desktop calls, opened on first use.
//
// One program serves headless runs and the window. Linking libSDL2 and
// libOpenGL outright would make every headless run map them and the forty-odd
// libraries behind them (X11, Wayland, PulseAudio, ALSA, D-Bus, codecs) and
// bind their symbols: about 10 ms of processor time per process, for a window
// it never opens. So the program defines each function it calls as a small
// forwarder that opens the library the first time one of them runs. The
// compiler checks every forwarder against the library's own declaration; a
// call to a function missing here fails at link time, not at run time.
//
// When libSDL2 cannot be opened, SDL_InitSubSystem fails and SDL_GetError
// says why, so the window and the sound report it as they report any SDL
// failure. Every other call needs an initialised SDL (and GL calls a context
// SDL made), and ends the program with one line if it comes anyway.
#if !defined(__EMSCRIPTEN__)

#include "app/render/gl.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One opened shared library, in one of two states fixed by the constructor: a handle with an empty
// error, or a null handle with the reason in error. There is no destructor and no dlclose, so the
// function pointers that need() hands out, which the forwarders keep in statics, stay valid until
// the process ends.
struct Library {
  // The versioned name the dynamic loader searches for, which also appears in both error messages.
  // Only the pointer is kept, so the text must outlive the object, as the string literals in sdl()
  // and gl() do.
  const char* soname;
  void* handle = nullptr;
  std::string error;

  explicit Library(const char* name) : soname(name) {
    // RTLD_NOW binds the library's undefined symbols here, so one that cannot be bound fails now,
    // while the failure can still be reported, and not inside some later call. RTLD_LOCAL keeps
    // its symbols out of the search made for libraries opened later; need() reaches them through
    // the handle.
    handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // dlerror gives the text of the latest failure and clears it, so it is read once, straight
      // after dlopen, and copied. It can return null, which a std::string must not be built from.
      const char* why = dlerror();
      error = std::string("cannot load ") + soname + ": " + (why ? why : "unknown error");
    }
  }
};

// Each opened once, by whichever call comes first.
const Library& sdl() {
  // C++ builds a function-local static on the first call, with other threads waiting until it is
  // done. A failed open is remembered too: the handle stays null and later calls do not try again,
  // so SDL_InitSubSystem and SDL_GetError agree for the whole run.
  static const Library library("libSDL2-2.0.so.0");
  return library;
}
const Library& gl() {
  // Opened apart from SDL, at the first GL forwarder that runs. This is the GLVND library that
  // exports the GL entry points without GLX or EGL and passes each call to the context current on
  // the calling thread, so a stored pointer does not belong to one context.
  static const Library library("libOpenGL.so.0");
  return library;
}

// Looks up one function and returns it as F, the pointer type a forwarder takes from the header's
// declaration. It never returns null: without the library or the symbol it prints one line and
// aborts, so forwarders call the result unchecked. dlsym knows nothing of types, so F must come
// from the matching header.
template <class F>
F need(const Library& library, const char* name) {
  // Searching by handle covers the library and its dependencies, not the program. That matters
  // because the program defines functions of the same names: a forwarder that found itself here
  // would call itself without end. A null handle is kept from dlsym, since on Linux it would mean
  // the default search.
  void* found = library.handle ? dlsym(library.handle, name) : nullptr;
  if (!found) {
    // If the library never opened, its stored error is printed; if it opened but lacks the
    // function, the line reads, for example, "libSDL2-2.0.so.0 has no SDL_PollEvent".
    const std::string line =
        library.handle ? std::string(library.soname) + " has no " + name : library.error;
    std::fprintf(stderr, "tumblo: %s\n", line.c_str());
    // Many forwarders return void and the others share no failure value, so the caller cannot be
    // told. abort ends the process at once, without running static destructors.
    std::abort();
  }
  // dlsym returns void* for functions as well; POSIX requires this conversion to a function
  // pointer to work.
  return reinterpret_cast<F>(found);
}

}  // namespace

// Defines one forwarder. params and args come with their parentheses, so the commas inside do not
// split macro arguments. One spelling of name gives the function defined, the declaration its type
// is taken from and the string looked up, so the three cannot drift apart. The static does the
// lookup on the first call only. For example, (void, SDL_free, (void* memory), (memory)) defines
// SDL_free(void* memory) ending in "return call(memory);", which C++ allows in a void function
// because call returns void too.
#define TUMBLO_FORWARD(library, convention, Result, name, params, args)      \
  extern "C" Result convention name params {                                 \
    static const auto call = need<decltype(&::name)>(library(), #name);      \
    return call args;                                                        \
  }
// The variadic part carries the other four arguments: result, name, params and args. sdl is passed
// as a bare name and called inside the forwarder's body, so defining the forwarders opens nothing.
#define TUMBLO_SDL_FORWARD(...) TUMBLO_FORWARD(sdl, SDLCALL, __VA_ARGS__)
// The same for GL, with APIENTRY so that each definition has the calling convention of the
// prototype it repeats.
#define TUMBLO_GL_FORWARD(...) TUMBLO_FORWARD(gl, APIENTRY, __VA_ARGS__)

// Written by hand because a missing library must be an ordinary failure here, where the macro's
// forwarder would abort. Callers can then go on without it: SdlAudioMixer, for one, keeps the
// SDL_GetError text and runs with no device.
extern "C" int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  // SDL reports its own failures as negative values too, so a caller's test against 0 covers both
  // cases.
  if (!sdl().handle) return -1;
  // Reached only with the library open, so need() can abort here only if the library lacks this
  // function.
  static const auto call = need<decltype(&::SDL_InitSubSystem)>(sdl(), "SDL_InitSubSystem");
  return call(flags);
}

// Written by hand so that the reason for a failed open can be read. Without the library it returns
// the text held in the static Library, which does not change after construction, so the pointer
// stays valid while the program runs and the caller must not free it.
extern "C" const char* SDLCALL SDL_GetError(void) {
  if (!sdl().handle) return sdl().error.c_str();
  static const auto call = need<decltype(&::SDL_GetError)>(sdl(), "SDL_GetError");
  return call();
}

// Video, windows and the GL context.
TUMBLO_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
TUMBLO_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
TUMBLO_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                   (const char* title, int x, int y, int w, int h, Uint32 flags),
                   (title, x, y, w, h, flags))
TUMBLO_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
TUMBLO_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
TUMBLO_SDL_FORWARD(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y),
                   (window, x, y))
TUMBLO_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
TUMBLO_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
TUMBLO_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
TUMBLO_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
TUMBLO_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h),
                   (window, w, h))
TUMBLO_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                   (window, context))
TUMBLO_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
TUMBLO_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
TUMBLO_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Events, keyboard, mouse, controllers and the clipboard.
TUMBLO_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
TUMBLO_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event))
TUMBLO_SDL_FORWARD(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
TUMBLO_SDL_FORWARD(SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))
TUMBLO_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), ())
TUMBLO_SDL_FORWARD(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
TUMBLO_SDL_FORWARD(SDL_Window*, SDL_GetMouseFocus, (void), ())
TUMBLO_SDL_FORWARD(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
TUMBLO_SDL_FORWARD(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
TUMBLO_SDL_FORWARD(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y),
                   (window, x, y))
TUMBLO_SDL_FORWARD(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
TUMBLO_SDL_FORWARD(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
TUMBLO_SDL_FORWARD(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
TUMBLO_SDL_FORWARD(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
TUMBLO_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
TUMBLO_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int index), (index))
TUMBLO_SDL_FORWARD(Sint16, SDL_GameControllerGetAxis,
                   (SDL_GameController * controller, SDL_GameControllerAxis axis),
                   (controller, axis))
TUMBLO_SDL_FORWARD(Uint8, SDL_GameControllerGetButton,
                   (SDL_GameController * controller, SDL_GameControllerButton button),
                   (controller, button))
TUMBLO_SDL_FORWARD(char*, SDL_GetClipboardText, (void), ())
TUMBLO_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text))
TUMBLO_SDL_FORWARD(void, SDL_free, (void* memory), (memory))

// Timing.
TUMBLO_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), ())
TUMBLO_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), ())

// Sound.
TUMBLO_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                   (const char* device, int capture, const SDL_AudioSpec* desired,
                    SDL_AudioSpec* obtained, int allowedChanges),
                   (device, capture, desired, obtained, allowedChanges))
TUMBLO_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
TUMBLO_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
TUMBLO_SDL_FORWARD(void, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
TUMBLO_SDL_FORWARD(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))

// OpenGL 3.3 core, as the renderer calls it.
TUMBLO_GL_FORWARD(void, glActiveTexture, (GLenum texture), (texture))
TUMBLO_GL_FORWARD(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
TUMBLO_GL_FORWARD(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
TUMBLO_GL_FORWARD(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
TUMBLO_GL_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
TUMBLO_GL_FORWARD(void, glBindVertexArray, (GLuint array), (array))
TUMBLO_GL_FORWARD(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TUMBLO_GL_FORWARD(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage))
TUMBLO_GL_FORWARD(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
TUMBLO_GL_FORWARD(void, glClear, (GLbitfield mask), (mask))
TUMBLO_GL_FORWARD(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))
TUMBLO_GL_FORWARD(void, glCompileShader, (GLuint shader), (shader))
TUMBLO_GL_FORWARD(GLuint, glCreateProgram, (void), ())
TUMBLO_GL_FORWARD(GLuint, glCreateShader, (GLenum type), (type))
TUMBLO_GL_FORWARD(void, glCullFace, (GLenum mode), (mode))
TUMBLO_GL_FORWARD(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers))
TUMBLO_GL_FORWARD(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers))
TUMBLO_GL_FORWARD(void, glDeleteProgram, (GLuint program), (program))
TUMBLO_GL_FORWARD(void, glDeleteShader, (GLuint shader), (shader))
TUMBLO_GL_FORWARD(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
TUMBLO_GL_FORWARD(void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays), (n, arrays))
TUMBLO_GL_FORWARD(void, glDepthFunc, (GLenum func), (func))
TUMBLO_GL_FORWARD(void, glDepthMask, (GLboolean flag), (flag))
TUMBLO_GL_FORWARD(void, glDisable, (GLenum cap), (cap))
TUMBLO_GL_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
TUMBLO_GL_FORWARD(void, glDrawBuffers, (GLsizei n, const GLenum *bufs), (n, bufs))
TUMBLO_GL_FORWARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices), (mode, count, type, indices))
TUMBLO_GL_FORWARD(void, glEnable, (GLenum cap), (cap))
TUMBLO_GL_FORWARD(void, glEnableVertexAttribArray, (GLuint index), (index))
TUMBLO_GL_FORWARD(void, glFlush, (void), ())
TUMBLO_GL_FORWARD(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level))
TUMBLO_GL_FORWARD(void, glFrontFace, (GLenum mode), (mode))
TUMBLO_GL_FORWARD(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers))
TUMBLO_GL_FORWARD(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers))
TUMBLO_GL_FORWARD(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures))
TUMBLO_GL_FORWARD(void, glGenVertexArrays, (GLsizei n, GLuint *arrays), (n, arrays))
TUMBLO_GL_FORWARD(void, glGenerateMipmap, (GLenum target), (target))
TUMBLO_GL_FORWARD(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog))
TUMBLO_GL_FORWARD(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params))
TUMBLO_GL_FORWARD(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog))
TUMBLO_GL_FORWARD(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params))
TUMBLO_GL_FORWARD(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name))
TUMBLO_GL_FORWARD(void, glLinkProgram, (GLuint program), (program))
TUMBLO_GL_FORWARD(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
TUMBLO_GL_FORWARD(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
TUMBLO_GL_FORWARD(void, glReadBuffer, (GLenum mode), (mode))
TUMBLO_GL_FORWARD(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels), (x, y, width, height, format, type, pixels))
TUMBLO_GL_FORWARD(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length))
TUMBLO_GL_FORWARD(void, glTexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels), (target, level, internalFormat, width, height, border, format, type, pixels))
TUMBLO_GL_FORWARD(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
TUMBLO_GL_FORWARD(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
TUMBLO_GL_FORWARD(void, glUniform1i, (GLint location, GLint v0), (location, v0))
TUMBLO_GL_FORWARD(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
TUMBLO_GL_FORWARD(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
TUMBLO_GL_FORWARD(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
TUMBLO_GL_FORWARD(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
TUMBLO_GL_FORWARD(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
TUMBLO_GL_FORWARD(void, glUseProgram, (GLuint program), (program))
TUMBLO_GL_FORWARD(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer))
TUMBLO_GL_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

#undef TUMBLO_GL_FORWARD
#undef TUMBLO_SDL_FORWARD
#undef TUMBLO_FORWARD

#endif
