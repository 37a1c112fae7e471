#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test through CTest. CXX=clang++ builds with Clang instead of the
# default compiler, in its own build folder: a CMake cache keeps the compiler
# it was made with, so the two builds cannot share one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build="$root/build/test"
compiler=()
if [ -n "${CXX:-}" ]; then
  case "$(basename "$CXX")" in
    clang*) build="$root/build/test-clang"; bash "$root/scripts/deps.sh" clang ;;
    g++*) bash "$root/scripts/deps.sh" ;;
    *) build="$root/build/test-$(basename "$CXX")"; bash "$root/scripts/deps.sh" ;;
  esac
  compiler=(-DCMAKE_CXX_COMPILER="$CXX")
else
  bash "$root/scripts/deps.sh"
fi

jobs="${JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_SANITIZE=ON \
  "${compiler[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
