# The SDL backend's own pieces, and a smoke test of the real executable.
if(TARGET kesto_engine_sdl)
  kesto_test(test_engine_sdl
    SOURCES
      escape_room/FontAtlasTest.cpp
      escape_room/FontFinderTest.cpp
      escape_room/InputScriptTest.cpp
      escape_room/PrimitiveMeshTest.cpp
      escape_room/ScreenshotTest.cpp
      escape_room/SoundSynthTest.cpp
      escape_room/TexturePainterTest.cpp
    DEPS kesto_engine_sdl kesto_json)
  target_link_libraries(test_engine_sdl PRIVATE PkgConfig::KESTO_SDL_DEPS)
endif()
