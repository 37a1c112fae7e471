# The launch options, and smoke tests of the real executable in a virtual X
# display. The backend's own suites are under tests/engine/sdl.
if(TARGET kesto_app_game)
  kesto_test(test_app_game
    SOURCES escape_room/LaunchOptionsTest.cpp
    DEPS kesto_app_game kesto_engine kesto_json)
endif()
if(TARGET kesto_engine_sdl)
  add_executable(check-image escape_room/CheckImage.cpp)
  target_link_libraries(check-image PRIVATE kesto_engine_sdl)
endif()

find_program(KESTO_XVFB_RUN xvfb-run)
if(TARGET escape-room AND KESTO_XVFB_RUN)
  set(shots "${CMAKE_CURRENT_BINARY_DIR}/escape_room")
  file(MAKE_DIRECTORY "${shots}")
  # Mesa and SDL keep allocations until exit; the software renderer stands in
  # for a GPU; an audio driver that does not exist stands for a machine
  # without sound, which the game runs on silently.
  set(smoke_env
    "ASAN_OPTIONS=detect_leaks=0"
    "LIBGL_ALWAYS_SOFTWARE=1"
    "SDL_AUDIODRIVER=no-such-driver")
  # xvfb-run -a picks a free display by looking for lock files, which two
  # runs starting at once can both find free: the display tests take turns.
  set(xvfb ${KESTO_XVFB_RUN} -a -s "-screen 0 1280x1400x24")

  add_test(NAME escape_room.smoke.runs
    COMMAND ${xvfb} $<TARGET_FILE:escape-room> --frames 30 --screenshot "${shots}/smoke.png")
  add_test(NAME escape_room.smoke.screenshot_shows_a_picture
    COMMAND check-image "${shots}/smoke.png" 720 1280)
  set_tests_properties(escape_room.smoke.runs PROPERTIES
    ENVIRONMENT "${smoke_env}" FIXTURES_SETUP escape_room_shot TIMEOUT 300
    RESOURCE_LOCK xvfb)
  set_tests_properties(escape_room.smoke.screenshot_shows_a_picture PROPERTIES
    FIXTURES_REQUIRED escape_room_shot)

  # A scripted run at another size in Japanese, with SDL's dummy audio driver
  # (sound is made and played into nothing): the button plays a sound, the
  # back key ends the run long before the frame limit, nothing logs an error.
  set(script_run ${xvfb} $<TARGET_FILE:escape-room> --scene Scenes/Showroom --size 540x960 --lang ja --frames 600
      --script "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/showroom.script"
      --screenshot "${shots}/script.png")
  add_test(NAME escape_room.smoke.script_presses_button_and_back
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${script_run}"
            "-DEXPECT=Showroom: played Click.*Showroom: back key.*frame [0-9][0-9]?\\)"
            "-DFORBID=\\[error\\]"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(escape_room.smoke.script_presses_button_and_back PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy"
    TIMEOUT 300 RESOURCE_LOCK xvfb)
endif()
