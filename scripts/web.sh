#!/usr/bin/env bash
# Builds the WebAssembly game into build/web and serves it on 127.0.0.1.
#   bash scripts/web.sh [--build-only] [--port N]
# Installs the Debian packages it misses (Emscripten, Chromium, fonttools),
# builds SDL2, FreeType, SDL2_ttf and SDL2_mixer from Debian's source
# packages with the cross compiler once (cached in build/web-deps and in
# ~/.cache/escape-room), then the game with ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_only=0
port=8023
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=$2; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
jobs=${JOBS:-4}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten node-acorn chromium fonttools python3 ccache cmake make dpkg-dev fonts-ipafont-gothic fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  updated=1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Emscripten's optimiser needs Debian's acorn, which a Node.js not from
# Debian does not see.
acorn_dir=$(dirname "$(dirname "$(dpkg -L node-acorn | grep '/acorn/package.json$' | head -1)")")
export NODE_PATH="${acorn_dir}${NODE_PATH:+:$NODE_PATH}"

deps=$root/build/web-deps
mkdir -p "$deps/src"
prefix=$deps/prefix

# Source packages need a deb-src entry beside the binary one.
fetch_source() {
  local pkg=$1
  if ! ls "$deps/src/${pkg}"_*.orig.tar.* >/dev/null 2>&1; then
    if ! grep -rqs "deb-src" /etc/apt/sources.list.d/ /etc/apt/sources.list; then
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
      updated=0
    fi
    if [ "$updated" -eq 0 ]; then
      $sudo apt-get update -qq
      updated=1
    fi
    (cd "$deps/src" && apt-get source --download-only "$pkg") >&2
  fi
  ls "$deps/src/${pkg}"_*.orig.tar.* | head -1
}

# Every compile goes through ccache: a clean build folder (CI's clean clone)
# then costs little more than the link.
launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Unpacks a source package's upstream tarball and builds it with emcmake;
# the stamp keeps later runs from building it again.
build_dep() {
  local pkg=$1 dir=$2
  shift 2
  [ -f "$prefix/.stamp-$pkg" ] && return 0
  local tarball
  tarball=$(fetch_source "$pkg")
  rm -rf "$deps/work/$pkg" && mkdir -p "$deps/work/$pkg"
  tar -xf "$tarball" -C "$deps/work/$pkg"
  local srcdir
  srcdir=$(ls -d "$deps/work/$pkg"/*/ | head -1)
  emcmake cmake -S "$srcdir" -B "$deps/work/$pkg/out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "${launchers[@]}" "$@" \
    >"$deps/work/$pkg.log"
  cmake --build "$deps/work/$pkg/out" -j"$jobs" >>"$deps/work/$pkg.log"
  cmake --install "$deps/work/$pkg/out" >>"$deps/work/$pkg.log"
  touch "$prefix/.stamp-$pkg"
  : "$dir"
}

build_deps() {
  build_dep libsdl2 SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_dep libsdl2-ttf SDL2_ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_INSTALL=ON -DSDL2TTF_BUILD_SHARED_LIBS=OFF
  build_dep libsdl2-mixer SDL2_mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_SNDFILE=OFF -DSDL2MIXER_WAVE=ON
}

# The built libraries are also kept outside the tree, under a key of how
# they are built, and a fresh clone unpacks them: most of their time goes to
# CMake's configure checks (each a compile and link), which ccache cannot
# save. KESTO_WEB_DEPS_CACHE moves the folder.
# sed reads emcc's whole output: head would close the pipe early, which
# emcc reports as a broken pipe, failing the script under pipefail.
deps_key=$({ declare -f build_deps build_dep; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
deps_cache=${KESTO_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-room}
deps_tar=$deps_cache/web-deps-$deps_key.tar.gz
if [ ! -f "$prefix/.stamp-$deps_key" ]; then
  if [ -f "$deps_tar" ]; then
    mkdir -p "$prefix"
    tar -xzf "$deps_tar" -C "$prefix"
  else
    build_deps
    mkdir -p "$deps_cache"
    tar -czf "$deps_tar.$$" -C "$prefix" .
    mv "$deps_tar.$$" "$deps_tar"
  fi
  touch "$prefix/.stamp-$deps_key"
fi

# Header-only libraries come from the host's Debian packages, copied where
# the cross build looks (the host's /usr/include would shadow Emscripten's libc).
if [ ! -f "$prefix/.stamp-headers" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/glm "$prefix/share/cmake/"
  touch "$prefix/.stamp-headers"
fi

out=$root/build/web
stage=$out/stage
mkdir -p "$out" "$stage/fonts"

# The Japanese text face cut down to the characters of the game's texts (and
# of its code's messages) plus Latin; the symbol face likewise, with the
# arrow, shape and sign blocks the icons use.
chars=$stage/fonts/chars.txt
python3 - "$chars" <<'PY'
import pathlib, sys
seen = set(chr(c) for c in range(0x20, 0x17F))
for folder, pattern in (("assets", "*.json"), ("src", "*.cpp"), ("src", "*.h")):
    for f in pathlib.Path(folder).rglob(pattern):
        seen.update(ch for ch in f.read_text(encoding="utf-8", errors="ignore") if ord(ch) > 0x7f)
seen.update("・ー「」、。！？（）〜…‥")
pathlib.Path(sys.argv[1]).write_text("".join(sorted(seen)), encoding="utf-8")
PY
if [ ! -f "$stage/fonts/text.ttf" ] || [ "$chars" -nt "$stage/fonts/text.ttf" ]; then
  pyftsubset /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf --text-file="$chars" \
    --output-file="$stage/fonts/text.ttf" --layout-features='*' --no-hinting
  pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --text-file="$chars" \
    --unicodes='U+2190-21FF,U+2300-23FF,U+25A0-25FF,U+2600-27BF,U+2B00-2BFF' \
    --output-file="$stage/fonts/symbols.ttf" --layout-features='*' --no-hinting
fi

# The game, cached by ccache like the desktop build.
emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF \
  -DKESTO_BENCH=OFF -DKESTO_WEB_DEPS="$prefix" "${launchers[@]}" >"$out/configure.log"
cmake --build "$out/cmake" -j"$jobs" --target escape-room-web

# Content and fonts in one data file beside the program.
site=$out/site
mkdir -p "$site"
cp "$out/cmake/src/app/game.js" "$out/cmake/src/app/game.wasm" "$site/"
python3 /usr/share/emscripten/tools/file_packager.py "$site/game.data" \
  --preload "$root/assets@/assets" "$stage/fonts/text.ttf@/fonts/text.ttf" \
  "$stage/fonts/symbols.ttf@/fonts/symbols.ttf" --js-output="$site/game-data.js" \
  --no-heap-copy >/dev/null
cp -r "$root/web/." "$site/"
# The service worker's cache is named after the build, so a new build
# replaces the old one on the next visit.
version=$(cat "$site/game.js" "$site/game.wasm" "$site/game.data" "$site"/*.html | sha256sum | cut -c1-16)
sed -i "s/@BUILD@/$version/" "$site/sw.js"
echo "web.sh: the page is in $site (build $version)"

[ "$build_only" -eq 1 ] && exit 0
exec python3 "$root/scripts/web_serve.py" "$site" "$port"
