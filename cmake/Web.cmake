# The WebAssembly build (Emscripten; scripts/web.sh configures it). SDL2,
# SDL2_ttf, SDL2_mixer and FreeType are cross-built from Debian's source
# packages into KESTO_WEB_DEPS, next to copies of the header-only libraries.
set(KESTO_WEB_DEPS "" CACHE PATH "Prefix of the cross-built libraries (scripts/web.sh)")
if(NOT KESTO_WEB_DEPS OR NOT EXISTS "${KESTO_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "KESTO_WEB_DEPS must name the prefix scripts/web.sh builds the libraries into")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${KESTO_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${KESTO_WEB_DEPS}")

# Emscripten's libc++ has coroutines only under <experimental/coroutine>,
# and no floating-point <charconv>: the shims of src/engine/web/std.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/engine/web/std")
add_compile_options(-Wno-deprecated-experimental-coroutine -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What the SDL backend links on the desktop through pkg-config, under the
# same name. Not an imported target, so its include folders come before
# the SDL 1 headers in Emscripten's system folders.
add_library(kesto_web_sdl INTERFACE)
add_library(PkgConfig::KESTO_SDL_DEPS ALIAS kesto_web_sdl)
target_include_directories(kesto_web_sdl INTERFACE
  "${KESTO_WEB_DEPS}/include/SDL2" "${KESTO_WEB_DEPS}/include")
target_link_libraries(kesto_web_sdl INTERFACE
  "${KESTO_WEB_DEPS}/lib/libSDL2_ttf.a" "${KESTO_WEB_DEPS}/lib/libSDL2_mixer.a"
  "${KESTO_WEB_DEPS}/lib/libfreetype.a" "${KESTO_WEB_DEPS}/lib/libSDL2.a")
