# cmake --install into a prefix that is then moved; the installed programs run
# from another folder and find their content under the prefix.
set(install_test -DBUILD=${PROJECT_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install_test
    -DVERSION=${PROJECT_VERSION})
if(TARGET escape-room AND KESTO_XVFB_RUN)
  list(APPEND install_test "-DXVFB_RUN=${KESTO_XVFB_RUN}")
endif()
add_test(NAME install.programs_run_from_a_moved_prefix
  COMMAND ${CMAKE_COMMAND} ${install_test} -P ${CMAKE_CURRENT_SOURCE_DIR}/install/InstallTest.cmake)
set_tests_properties(install.programs_run_from_a_moved_prefix PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test_settings_home"
  TIMEOUT 300 RESOURCE_LOCK xvfb)
