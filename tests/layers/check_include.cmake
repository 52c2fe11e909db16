# Compiles one `#include "HEADER"` the way a source of a target is compiled
# (its include paths, passed in INCLUDES separated by '|') and checks the
# outcome: EXPECT=found must compile, EXPECT=missing must fail because the
# header cannot be found (any other error fails the check).
cmake_minimum_required(VERSION 3.25)
foreach(var CXX INCLUDES HEADER EXPECT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_include: ${var} not set")
  endif()
endforeach()

string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS dirs)
  if(dir)
    list(APPEND flags "-I${dir}")
  endif()
endforeach()

string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(source ${WORK}/${stem}.cpp)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${source}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(EXPECT STREQUAL "found")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "expected ${HEADER} to compile here, it did not:\n${err}")
  endif()
elseif(EXPECT STREQUAL "missing")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} is reachable from a layer that must not see it")
  endif()
  string(FIND "${err}" "${HEADER}: No such file or directory" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed to compile for another reason than not being found:\n${err}")
  endif()
else()
  message(FATAL_ERROR "check_include: EXPECT must be found or missing")
endif()
