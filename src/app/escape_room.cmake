# escape-room: the game in an SDL2 + OpenGL window.
if(TARGET kesto_engine_sdl)
  add_library(kesto_app_game STATIC
    ${CMAKE_CURRENT_LIST_DIR}/game/GameLaunch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/LaunchOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/Showroom.cpp)
  target_include_directories(kesto_app_game PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(kesto_app_game PUBLIC kesto_game kesto_engine kesto_app_paths)

  add_executable(escape-room ${CMAKE_CURRENT_LIST_DIR}/game/Main.cpp)
  target_link_libraries(escape-room PRIVATE kesto_app_game kesto_engine_sdl kesto_tween kesto_engine
                        kesto_app_paths PkgConfig::KESTO_SDL_DEPS)
endif()
