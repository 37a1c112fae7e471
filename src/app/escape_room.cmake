# escape-room: the game in an SDL2 + OpenGL window.
if(TARGET kesto_engine_sdl)
  add_library(kesto_app_game STATIC
    ${CMAKE_CURRENT_LIST_DIR}/escape_room/GameLaunch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/escape_room/LaunchOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/escape_room/TerminateRequest.cpp)
  kesto_own_headers(kesto_app_game PUBLIC)
  target_link_libraries(kesto_app_game PUBLIC kesto_players kesto_menus kesto_widgets kesto_game kesto_room
                        kesto_screens kesto_tween kesto_engine kesto_app_paths)
  target_compile_definitions(kesto_app_game PRIVATE KESTO_ASSETS_DIR="${KESTO_ASSETS_DIR}")

  add_executable(escape-room ${CMAKE_CURRENT_LIST_DIR}/escape_room/Main.cpp)
  target_link_libraries(escape-room PRIVATE kesto_app_game kesto_devtools kesto_engine_sdl kesto_tween
                        kesto_engine kesto_app_paths PkgConfig::KESTO_SDL_DEPS)
endif()
