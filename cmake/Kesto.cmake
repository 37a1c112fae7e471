# kesto_own_headers(<target> <PUBLIC|INTERFACE>)
# Gives a target the headers of its own folder (the current source folder),
# included as "<folder>/<Header>.h", and no other folder's: a library sees
# another library's headers only by depending on it. The folder is shown
# through links under the build folder, leaving out its sub-folders that are
# libraries of their own (engine/sdl inside engine).
function(kesto_own_headers target scope)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(tree "${PROJECT_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${tree}/${folder}")
  file(GLOB entries RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(entry IN LISTS entries)
    set(link "${tree}/${folder}/${entry}")
    if(NOT "${folder}/${entry}" IN_LIST KESTO_FOLDERS AND NOT IS_SYMLINK "${link}")
      file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${entry}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${tree}")
endfunction()

# kesto_library(<name> [SOURCES ...] [DEPS ...])
# A folder's library: its headers are included as "<folder>/<Header>.h", and
# it sees only its own and those of the libraries it depends on. Without
# sources it is a library of headers only.
function(kesto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    kesto_own_headers(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    kesto_own_headers(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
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
  # The suites' own code (GoogleTest's macros) compiles several times faster
  # at -Og than at -O2; the code under test keeps the build type's level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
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

# kesto_check_folders(<folder>...)
# Stops the configuration on a listed folder without src/<folder>/CMakeLists.txt
# (a typo) and on a CMakeLists.txt under src/, tests/ or bench/ whose folder
# is not listed, which would otherwise be left out of the build unseen.
function(kesto_check_folders)
  set(listed ${ARGN})
  foreach(folder IN LISTS listed)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/src/${folder}/CMakeLists.txt")
      message(FATAL_ERROR "KESTO_FOLDERS lists \"${folder}\", but src/${folder}/CMakeLists.txt does not exist")
    endif()
  endforeach()
  foreach(tree src tests bench)
    file(GLOB_RECURSE found RELATIVE "${PROJECT_SOURCE_DIR}/${tree}" CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/${tree}/*/CMakeLists.txt")
    foreach(file IN LISTS found)
      get_filename_component(folder "${file}" DIRECTORY)
      if(NOT folder IN_LIST listed)
        message(FATAL_ERROR "${tree}/${folder} has a CMakeLists.txt, but KESTO_FOLDERS does not list \"${folder}\"")
      endif()
    endforeach()
  endforeach()
endfunction()
