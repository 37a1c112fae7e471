#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test through CTest. CXX=clang++ builds with Clang instead of the
# default compiler, in its own build folder: a CMake cache keeps the compiler
# it was made with, so the two builds cannot share one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The preset "test" (CMakePresets.json) builds in build/test, "test-clang"
# in build/test-clang.
preset=test
case "$(basename "${CXX:-g++}")" in
  clang*) preset=test-clang; bash "$root/scripts/deps.sh" clang ;;
  *) bash "$root/scripts/deps.sh" ;;
esac
cd "$root"
jobs="${JOBS:-$(nproc)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --preset "$preset" -j "$jobs" "$@"
