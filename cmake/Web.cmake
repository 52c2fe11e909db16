# The browser build: emscripten's toolchain with the libraries scripts/web-deps
# built from Debian's sources. Included before any find_package, so the
# usual find_package and pkg-config calls find those libraries.
if(NOT TUMBLO_WEB_DEPS)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps --prefix
                  OUTPUT_VARIABLE TUMBLO_WEB_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE deps_rc)
  if(NOT deps_rc EQUAL 0)
    message(FATAL_ERROR "cannot tell where the web libraries are: run scripts/setup --web")
  endif()
endif()
if(NOT EXISTS ${TUMBLO_WEB_DEPS}/.complete)
  message(FATAL_ERROR "the web libraries are not built in ${TUMBLO_WEB_DEPS}: run scripts/setup --web")
endif()
message(STATUS "web libraries: ${TUMBLO_WEB_DEPS}")
# New versions build into a new folder: what was found in the old one is
# forgotten, so every find below looks again.
if(DEFINED CACHE{TUMBLO_WEB_DEPS_USED} AND NOT TUMBLO_WEB_DEPS_USED STREQUAL TUMBLO_WEB_DEPS)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var ${cached})
    get_property(value CACHE ${var} PROPERTY VALUE)
    string(FIND "${value}" "${TUMBLO_WEB_DEPS_USED}" at)
    if(NOT at EQUAL -1 OR var MATCHES "^__pkg_config_")
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(TUMBLO_WEB_DEPS_USED ${TUMBLO_WEB_DEPS} CACHE INTERNAL "")
list(APPEND CMAKE_FIND_ROOT_PATH ${TUMBLO_WEB_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${TUMBLO_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Emscripten's sysroot has an SDL2 package of its own that downloads SDL.
set(SDL2_DIR ${TUMBLO_WEB_DEPS}/lib/cmake/SDL2 CACHE PATH "" FORCE)
set(TinyGLTF_DIR ${TUMBLO_WEB_DEPS}/lib/cmake/TinyGLTF CACHE PATH "" FORCE)

# Tests, benchmarks and fuzzers run natively; the web build has its own
# checks in tests/web, run against the native build.
set(TUMBLO_TESTS OFF CACHE BOOL "" FORCE)
set(TUMBLO_BENCH OFF CACHE BOOL "" FORCE)

# The game reports errors with exceptions, which emscripten leaves off by
# default. The older C++ library's gaps are filled by one header of ours.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat)
# Before emscripten's own SDL 1 headers, which it puts on every include path.
include_directories(BEFORE ${TUMBLO_WEB_DEPS}/include/SDL2)

# WebGL2 comes with emscripten's own GL library; there is no file to find.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
target_link_options(OpenGL::GL INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
