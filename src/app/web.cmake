# escape-room-web: the game for a browser page (Emscripten). scripts/web.sh
# packs the content beside it and lays out the page in build/web.
if(EMSCRIPTEN AND TARGET kesto_engine_sdl)
  add_executable(escape-room-web
    ${CMAKE_CURRENT_LIST_DIR}/web/PageHold.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web/WebMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web/WebPage.cpp)
  target_link_libraries(escape-room-web PRIVATE kesto_app_game kesto_engine_sdl kesto_tween
                        kesto_engine kesto_app_paths PkgConfig::KESTO_SDL_DEPS)
  set_target_properties(escape-room-web PROPERTIES OUTPUT_NAME game SUFFIX ".js"
                        LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/web/library.js)
  target_link_options(escape-room-web PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/web/library.js"
    "SHELL:-s EXPORTED_FUNCTIONS=[_main,_malloc,_free,_WebStart,_WebElementRect,_WebElementText,_WebPlayState,_WebBench,_WebBlank]"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8]")
endif()
