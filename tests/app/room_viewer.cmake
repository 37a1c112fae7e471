# The room viewer in the real window: a scripted play through a stored room,
# and the scene description of a generated one.
if(TARGET escape-room AND KESTO_XVFB_RUN)
  set(viewer_shots "${CMAKE_CURRENT_BINARY_DIR}/room_viewer")
  file(MAKE_DIRECTORY "${viewer_shots}")
  set(viewer_env "ASAN_OPTIONS=detect_leaks=0;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test_settings_home")
  set(viewer_xvfb ${KESTO_XVFB_RUN} -a -s "-screen 0 1280x1400x24")

  set(viewer_play ${viewer_xvfb} $<TARGET_FILE:escape-room> --view-room --mute --size 360x640
      --room "${CMAKE_CURRENT_SOURCE_DIR}/room_viewer/desk_room.json"
      --script "${CMAKE_CURRENT_SOURCE_DIR}/room_viewer/play.script" --frames 760
      --screenshot "${viewer_shots}/play.png")
  add_test(NAME room_viewer.script_opens_drawer_dial_lock_and_padlock
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${viewer_play}"
            "-DEXPECT=ThingClick:DrawerB.*GET:Number30.*BTN:2.*RoomViewer: unlocked 2.*GET:KeyBrass0.*RoomViewer: unlocked 4"
            "-DFORBID=\\[error\\]"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  # The display tests take turns: the long ones start first.
  set_tests_properties(room_viewer.script_opens_drawer_dial_lock_and_padlock PROPERTIES
    ENVIRONMENT "${viewer_env}" TIMEOUT 300 RESOURCE_LOCK xvfb COST 50)

  set(viewer_dump ${viewer_xvfb} $<TARGET_FILE:escape-room> --view-room --mute --level 30
      --seed 3 --frames 5 --dump-scene "${viewer_shots}/level30.json")
  add_test(NAME room_viewer.dump_scene_describes_a_generated_room
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${viewer_dump}"
            "-DEXPECT=described the scene in .*level30.json"
            "-DFORBID=\\[error\\]"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/escape_room/RunExpecting.cmake")
  set_tests_properties(room_viewer.dump_scene_describes_a_generated_room PROPERTIES
    ENVIRONMENT "${viewer_env}" TIMEOUT 300 RESOURCE_LOCK xvfb)
endif()
