# kesto_library(<name> SOURCES ... [DEPS ...])
# A folder's library: headers are included as "<folder>/<Header>.h" from src/.
function(kesto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kesto_test(<name> SOURCES ... [DEPS ...])
# A GoogleTest suite registered with CTest; tests run from the source tree so
# fixtures are found through KESTO_SOURCE_DIR.
function(kesto_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KESTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESTO_ASSETS_DIR="${KESTO_ASSETS_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" DISCOVERY_TIMEOUT 60)
endfunction()

# kesto_bench(<name> SOURCES ... [DEPS ...])
function(kesto_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    KESTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESTO_ASSETS_DIR="${KESTO_ASSETS_DIR}")
endfunction()
