# Layers and their boundaries.
#
# Every library target sees its own headers and the public headers of the
# targets it links, nothing else: the repository root is never on an include
# path. Each target gets two include trees in the build folder, made of links
# to the real headers:
#   include/<target>/own     all of the target's headers (for its own sources)
#   include/<target>/public  the headers other targets may include
# so `#include "app/runner.h"` from a game source finds no such file, and a
# header named `*_internal.h` is reachable only from its own target.
#
# tumblo_layer(<target> DIR <folder>
#              [SUBDIRS <sub>...]          only these subfolders of DIR
#              [EXCLUDE <sub>...]          skip these subfolders of DIR
#              [EXCLUDE_FILES <file>...]   skip these files (relative to DIR)
#              [PUBLIC_HEADERS <file>...]  the public headers, when not all)
# Include paths keep the folder's place in the repository
# (`#include "engine/store/prefs.h"`), so sources move without edits.
function(tumblo_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "SUBDIRS;EXCLUDE;EXCLUDE_FILES;PUBLIC_HEADERS")
  file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR} ${arg_DIR})

  file(GLOB_RECURSE found RELATIVE ${arg_DIR} CONFIGURE_DEPENDS ${arg_DIR}/*.cpp ${arg_DIR}/*.h)
  set(srcs)
  set(headers)
  foreach(rel IN LISTS found)
    set(keep TRUE)
    if(arg_SUBDIRS)
      set(keep FALSE)
      foreach(sub IN LISTS arg_SUBDIRS)
        if(rel MATCHES "^${sub}/")
          set(keep TRUE)
        endif()
      endforeach()
    endif()
    foreach(sub IN LISTS arg_EXCLUDE)
      if(rel MATCHES "^${sub}/")
        set(keep FALSE)
      endif()
    endforeach()
    if(rel IN_LIST arg_EXCLUDE_FILES)
      set(keep FALSE)
    endif()
    if(NOT keep)
      continue()
    endif()
    if(rel MATCHES "\\.cpp$")
      list(APPEND srcs ${arg_DIR}/${rel})
    else()
      list(APPEND headers ${rel})
    endif()
  endforeach()

  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Rebuilt at every configure so a moved or removed header leaves no link.
  file(REMOVE_RECURSE ${root})
  foreach(rel IN LISTS headers)
    set(public FALSE)
    if(arg_PUBLIC_HEADERS)
      if(rel IN_LIST arg_PUBLIC_HEADERS)
        set(public TRUE)
      endif()
    elseif(NOT rel MATCHES "_internal\\.h$")
      set(public TRUE)
    endif()
    get_filename_component(sub ${prefix}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/own/${sub})
    file(CREATE_LINK ${arg_DIR}/${rel} ${root}/own/${prefix}/${rel} SYMBOLIC)
    if(public)
      file(MAKE_DIRECTORY ${root}/public/${sub})
      file(CREATE_LINK ${arg_DIR}/${rel} ${root}/public/${prefix}/${rel} SYMBOLIC)
    endif()
  endforeach()
  foreach(rel IN LISTS arg_PUBLIC_HEADERS)
    if(NOT rel IN_LIST headers)
      message(FATAL_ERROR "${target}: public header ${prefix}/${rel} does not exist")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${root}/own ${root}/public)

  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${root}/public PRIVATE ${root}/own)
    target_compile_options(${target} PRIVATE ${TUMBLO_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root}/public)
  endif()
  set_property(TARGET ${target} PROPERTY TUMBLO_OWN_INCLUDE ${root}/own)
endfunction()

# Links a layer to the layers below it, whichever kind of target it is.
function(tumblo_layer_link target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# One test binary per layer folder under tests/ (subfolders included).
# tumblo_tests(<target> <dir> <libs>... [INTERNALS <lib>...]): INTERNALS names
# the libraries whose internal headers these tests may include.
function(tumblo_tests target dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INTERNALS")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${TUMBLO_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  foreach(lib IN LISTS arg_INTERNALS)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},TUMBLO_OWN_INCLUDE>)
  endforeach()
  # Tests may read and write JSON whatever the layer uses.
  target_link_libraries(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS} nlohmann_json::nlohmann_json
                        GTest::gtest_main)
  # Parameter values in test names would print raw bytes that change per build.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TUMBLO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
