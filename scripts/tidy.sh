#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the project's sources, or
# over the files given, with the compile commands of the test build:
#     bash scripts/tidy.sh [FILE...]
# The build's own compiler may be GCC: its GCC-only options do not stop
# clang-tidy (.clang-tidy says so).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" tidy
cd "$root"
cmake --preset test >/dev/null
if [ $# -eq 0 ]; then
  set -- "$root/src/" "$root/tests/" "$root/bench/" "$root/fuzz/"
fi
run-clang-tidy-14 -quiet -p build/test -j "${JOBS:-$(nproc)}" "$@"
