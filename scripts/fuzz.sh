#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS [libFuzzer
# options]. Targets: json catalogue room template tween material sound
# texture script settings. Builds with Clang and libFuzzer in build/fuzz;
# new inputs gather in build/fuzz/corpus/TARGET, crashes, hangs and leaks in
# build/fuzz/finds/TARGET. Keep a find by copying it into fuzz/corpus/TARGET
# once it is fixed: the normal test build replays that folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
bash "$root/scripts/deps.sh" fuzz

build="$root/build/fuzz"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTO_FUZZ=ON -DKESTO_TESTS=OFF -DKESTO_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "fuzz_$target"

work="$build/corpus/$target"
finds="$build/finds/$target"
mkdir -p "$work" "$finds"
dict="$root/fuzz/$target.dict"
[ -f "$dict" ] || dict="$root/fuzz/json.dict"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# New inputs go to the first folder only; the kept corpus and the seeds are
# read.
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$dict" -artifact_prefix="$finds/" -print_final_stats=1 \
  "$@" "$work" "$root/fuzz/corpus/$target" "$build/fuzz/seeds/$target"
