# The launch options, and smoke tests of the real executable in a virtual X
# display. The backend's own suites are under tests/engine/sdl.
if(TARGET kesto_app_game)
  kesto_test(test_app_game
    SOURCES escape_room/LaunchOptionsTest.cpp escape_room/StoreDumpTest.cpp
            escape_room/TerminateRequestTest.cpp
    DEPS kesto_app_game kesto_engine kesto_json)
endif()
if(TARGET kesto_engine_sdl AND TARGET kesto_app_game)
  # Every screen at every screen shape, with the real fonts (no window).
  kesto_test(test_screen_layout
    SOURCES escape_room/ScreenLayoutTest.cpp
    DEPS kesto_app_game kesto_engine_sdl kesto_engine kesto_json)
endif()
if(TARGET kesto_engine_sdl)
  add_executable(check-image escape_room/CheckImage.cpp)
  target_link_libraries(check-image PRIVATE kesto_engine_sdl)
endif()

# Options that need no window.
if(TARGET escape-room)
  add_test(NAME escape_room.version_names_the_content_folder_given
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:escape-room>;--assets;${CMAKE_CURRENT_SOURCE_DIR};--version"
            "-DEXPECT=content folder: ${CMAKE_CURRENT_SOURCE_DIR}\n"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  add_test(NAME escape_room.store_dump_prints_the_store
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:escape-room>;--store-dump"
            "-DEXPECT=^{}\n$" -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(escape_room.store_dump_prints_the_store PROPERTIES
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/no_store_home")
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
    "SDL_AUDIODRIVER=no-such-driver"
    # The game's settings of a test run stay in the build tree, away from
    # the player's own.
    "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test_settings_home")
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
  set(script_run ${xvfb} $<TARGET_FILE:escape-room> --scene Scenes/Showroom --size 540x960
      --lang ja --frames 600
      --script "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/showroom.script"
      --screenshot "${shots}/script.png")
  add_test(NAME escape_room.smoke.script_presses_button_and_back
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${script_run}"
            "-DEXPECT=Showroom: played Click.*Showroom: back key.*frame [0-9][0-9]?\\)"
            "-DFORBID=\\[error\\]"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(escape_room.smoke.script_presses_button_and_back PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test_settings_home"
    TIMEOUT 300 RESOURCE_LOCK xvfb)

  # The widget gallery under a dragged finger: the scene loads, its page view
  # turns, the particles draw, nothing logs an error.
  set(gallery_run ${xvfb} $<TARGET_FILE:escape-room> --scene Scenes/WidgetGallery --frames 70
      --script "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/gallery.script"
      --screenshot "${shots}/gallery.png")
  add_test(NAME escape_room.smoke.widget_gallery
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${gallery_run}" "-DEXPECT=wrote .*gallery.png"
            "-DFORBID=\\[error\\]|is not used|not found"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(escape_room.smoke.widget_gallery PROPERTIES
    ENVIRONMENT "${smoke_env}" TIMEOUT 300 RESOURCE_LOCK xvfb)
  # The settings overlay in the real window, under a colour filter from the
  # command line: the first back key closes the overlay, the second quits.
  set(settings_run ${xvfb} $<TARGET_FILE:escape-room> --scene Scenes/Showroom --size 360x640 --frames 600
      --colour-filter tritanopia:0.5
      --script "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/settings.script"
      --screenshot "${shots}/settings.png")
  add_test(NAME escape_room.smoke.settings_overlay_closes_on_back
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${settings_run}"
            "-DEXPECT=Showroom: back key.*frame 10[0-9]\\)"
            "-DFORBID=\\[error\\]"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(escape_room.smoke.settings_overlay_closes_on_back PROPERTIES
    ENVIRONMENT "${smoke_env};XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/settings_home"
    TIMEOUT 300 RESOURCE_LOCK xvfb)
endif()
