# The soak test: two hundred levels in one process with the autoplayer. It
# runs for minutes under the sanitizers; `ctest -LE soak` leaves it out.
include(${CMAKE_CURRENT_SOURCE_DIR}/soak/SoakRun.cmake)
if(TARGET kesto_soak)
  add_executable(test_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/SoakTest.cpp)
  target_link_libraries(test_soak PRIVATE kesto_soak GTest::gtest GTest::gtest_main)
  add_test(NAME soak.two_hundred_levels_accumulate_nothing COMMAND test_soak)
  set_tests_properties(soak.two_hundred_levels_accumulate_nothing PROPERTIES
    TIMEOUT 1500 LABELS soak ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1"
    # The longest test by far: started first, the others share the rest of
    # the cores around it (a fresh build folder has no timings to go by).
    COST 1000)
endif()
