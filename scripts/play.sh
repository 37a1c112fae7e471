#!/usr/bin/env bash
# Builds the game in release form and starts it; arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"

# The preset "release" (CMakePresets.json) builds in build/release.
build="$root/build/release"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)")
if [ -x "$build/src/app/escape-room" ]; then
  exec "$build/src/app/escape-room" "$@"
elif [ -x "$build/src/app/roomgen" ]; then
  echo "escape-room was not built (it needs the SDL2 libraries); here is a generated room (roomgen):" >&2
  exec "$build/src/app/roomgen" --level 1 --seed 1 --format pretty "$@"
else
  echo "Built the libraries, but neither escape-room nor roomgen." >&2
fi
