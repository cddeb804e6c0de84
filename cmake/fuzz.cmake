# Linux, clang: one libFuzzer program per entry point of the pure core that takes outside data.
# Each fuzz/<name>_fuzz.cpp becomes a program <name>_fuzz, seeded from fuzz/corpus/<name>/.
# ctest runs each one briefly: the targets share QB_FUZZ_TOTAL_SECONDS, so adding one shortens
# the others' turn and the whole fuzz step keeps its length. scripts/fuzz.sh runs them longer.
set(QB_FUZZ_TOTAL_SECONDS 80 CACHE STRING "How long all fuzz targets run together as ctest tests")

file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp")
list(LENGTH fuzz_sources fuzz_count)
math(EXPR QB_FUZZ_SECONDS "${QB_FUZZ_TOTAL_SECONDS} / ${fuzz_count}")
if(QB_FUZZ_SECONDS LESS 2)
  set(QB_FUZZ_SECONDS 2)
endif()
foreach(src IN LISTS fuzz_sources)
  get_filename_component(name "${src}" NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" target "${name}")
  add_executable(${name} ${src})
  # The test stand-ins (WMI, progress) are shared with the unit tests.
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/native")
  target_link_libraries(${name} PRIVATE qb_main_core qb_portable_core qb_shared_core)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)

  # New inputs go to a folder of the build; the seeds in the repository are only read.
  set(work "${CMAKE_BINARY_DIR}/corpus/${target}")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME "fuzz.${target}"
           COMMAND ${name} -max_total_time=${QB_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 "${work}" "${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}")
  set_tests_properties("fuzz.${target}" PROPERTIES TIMEOUT 120)
endforeach()
