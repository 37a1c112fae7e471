#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only
# when one is missing, so a second run costs a few dpkg queries. Arguments
# add optional groups: "clang" (the Clang compiler), "fuzz" (Clang and
# libFuzzer), "tidy" (clang-tidy, for scripts/tidy.sh). clang-format is pinned
# to one version, the one the format check runs.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libepoxy-dev libstb-dev
  xvfb xauth
  python3 clang-format-14
)
for group in "$@"; do
  case "$group" in
    clang) packages+=(clang) ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    tidy) packages+=(clang-tidy-14) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
