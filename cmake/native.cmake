# Linux: unit tests of the pure core, and the benchmarks.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE native_tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/native/*.cpp")
add_executable(native_tests ${native_tests})
target_include_directories(native_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/native")
# Where the tests find their expected outputs (tests/native/golden).
target_compile_definitions(native_tests PRIVATE
  QB_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/native/golden")
target_link_libraries(native_tests PRIVATE qb_main_core qb_portable_core qb_shared_core
  GTest::gmock GTest::gtest_main)
qb_test_program(native_tests)
gtest_discover_tests(native_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "native.")

# A sanitizer build runs the unit tests only: the rest runs in the plain native build.
if(QB_UNIT_TESTS_ONLY)
  return()
endif()

find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB bench_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  list(FILTER bench_sources EXCLUDE REGEX "_win\\.cpp$")  # those run under Wine
  foreach(src IN LISTS bench_sources)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE qb_main_core qb_portable_core qb_shared_core
      benchmark::benchmark)
  endforeach()
endif()

# The stand-in analysis service's own tests. The service runs on Debian's python3-flask,
# python3-waitress and python3-jinja2 (scripts/setup.sh), which only Debian's interpreter sees:
# the python3 first on PATH may be another one. The first interpreter that imports them runs
# the tests.
find_package(Python3 COMPONENTS Interpreter)
set(qb_service_python "")
foreach(candidate /usr/bin/python3 "${Python3_EXECUTABLE}")
  if(qb_service_python STREQUAL "" AND EXISTS "${candidate}")
    execute_process(COMMAND "${candidate}" -c "import flask, jinja2, waitress"
                    RESULT_VARIABLE no_packages OUTPUT_QUIET ERROR_QUIET)
    if(no_packages EQUAL 0)
      set(qb_service_python "${candidate}")
    endif()
  endif()
endforeach()
if(qb_service_python STREQUAL "")
  # None sees it: the tests run all the same and fail, naming the missing package.
  if(EXISTS /usr/bin/python3)
    set(qb_service_python /usr/bin/python3)
  else()
    set(qb_service_python "${Python3_EXECUTABLE}")
  endif()
  message(WARNING "No Python interpreter here imports flask, jinja2 and waitress: run"
                  " scripts/setup.sh")
endif()
if(qb_service_python)
  # From service/, where the package quillborne_service is found.
  add_test(NAME service.unittest COMMAND "${qb_service_python}" -m unittest discover
           -s "${CMAKE_SOURCE_DIR}/service/tests"
           WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/service")
  # The pages in headless Chromium; screenshots in build/native/report-screenshots.
  add_test(NAME service.report_chromium
           COMMAND "${qb_service_python}"
                   "${CMAKE_SOURCE_DIR}/service/tests/report_pages_chromium.py"
                   "${CMAKE_BINARY_DIR}/report-screenshots")
  set_tests_properties(service.report_chromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240
                       ENVIRONMENT "PYTHONPATH=${CMAKE_SOURCE_DIR}/service")
endif()

# The documents' link check itself, on a small repository it makes (the check runs in the style
# step of ./test.sh).
add_test(NAME docs.check_docs_test COMMAND "${Python3_EXECUTABLE}" -m unittest discover
         -s "${CMAKE_SOURCE_DIR}/scripts" -p "*_test.py")
