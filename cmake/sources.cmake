# Every source file is either pure core (builds anywhere, no <windows.h>) or a Win32
# adapter; the name tells which: adapters end in "_win". The build follows the names.
function(qb_split_sources dir out_pure out_win)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  set(pure "")
  set(win "")
  foreach(f IN LISTS all)
    get_filename_component(stem "${f}" NAME_WE)
    if(stem MATCHES "_win$")
      list(APPEND win "${f}")
    else()
      list(APPEND pure "${f}")
    endif()
  endforeach()
  set(${out_pure} "${pure}" PARENT_SCOPE)
  set(${out_win} "${win}" PARENT_SCOPE)
endfunction()

# A static library of the given sources, or an interface library while there are none yet.
function(qb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${A_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${A_LINK})
  endif()
endfunction()

set(QB_TEST_UNITY_BATCH 8 CACHE STRING
  "How many test sources a test program compiles as one (0: all of them, 1: each alone)")

# A test program's own sources: compiled without optimisation (the code under test keeps the
# build's flags) and with one precompiled header of GoogleTest, the standard library and, for
# Windows, <windows.h>. Most of a build's time went to optimising test bodies. They compile in
# batches of QB_TEST_UNITY_BATCH files ("unity" sources): GoogleTest's and GoogleMock's templates
# are then made once per batch instead of once per file. So names a test file keeps to itself
# (its anonymous namespace, its using-declarations) must not clash with another test file's.
function(qb_test_program target)
  target_compile_options(${target} PRIVATE -O0 $<$<CONFIG:RelWithDebInfo>:-g1>)
  set(headers <string> <vector> <gtest/gtest.h> <gmock/gmock.h>)
  if(WIN32)
    list(PREPEND headers <windows.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${QB_TEST_UNITY_BATCH})
endfunction()

# A text file built into a target as a header of the build's own ("generated/<header>"), holding
# its bytes as one string constant NAME of type CHAR[] in NAMESPACE: the submission pages are kept
# as HTML files, so that their difference is a diff. A change to the file rebuilds the target.
function(qb_embed_text target)
  cmake_parse_arguments(A "" "FILE;HEADER;NAMESPACE;NAME;CHAR;PREFIX" "" ${ARGN})
  set(input "${CMAKE_SOURCE_DIR}/${A_FILE}")
  set(output "${CMAKE_BINARY_DIR}/generated/${A_HEADER}")
  set(script "${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${output}"
            "-DNAMESPACE=${A_NAMESPACE}" "-DNAME=${A_NAME}" "-DCHAR=${A_CHAR}"
            "-DPREFIX=${A_PREFIX}" -P "${script}"
    DEPENDS "${input}" "${script}"
    COMMENT "Embedding ${A_FILE}" VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
