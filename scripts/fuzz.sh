#!/usr/bin/env bash
# Fuzzes one outside input for a while:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
#   scripts/fuzz.sh --keep TARGET    (after a run: renew the kept corpus)
# Targets: json catalogue room roombuild template tween material sound
# texture script settings. Builds with Clang and libFuzzer in build/fuzz;
# the run starts from the kept corpus and the real assets, new inputs gather
# in build/fuzz/corpus/TARGET, crashes, hangs and leaks in
# build/fuzz/finds/TARGET. Once a find is fixed, copy it into
# fuzz/corpus/TARGET/: the test command replays that folder and the bundle
# fuzz/corpus/TARGET.b64 (one input a line in base64, the inputs that reach
# new code) that --keep writes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
if [ $# -lt $((2 - keep)) ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
target="$1"
seconds="${2:-0}"
shift $((2 - keep))
bash "$root/scripts/deps.sh" fuzz

build="$root/build/fuzz"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTO_FUZZ=ON -DKESTO_TESTS=OFF -DKESTO_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "fuzz_$target"

fuzzer="$build/fuzz/fuzz_$target"
work="$build/corpus/$target"
finds="$build/finds/$target"
bundle="$root/fuzz/corpus/$target.b64"
mkdir -p "$work" "$finds"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if [ "$keep" = 1 ]; then
  # The smallest set of inputs up to 4 KiB that reaches every edge the
  # corpus reaches (hit counts and comparisons aside, so the set stays small).
  picked="$(mktemp -d)"
  trap 'rm -rf "$picked"' EXIT
  "$fuzzer" -merge=1 -use_counters=0 -use_value_profile=0 -use_cmp=0 -max_len=4096 \
    "$picked" "$work" "$root/fuzz/corpus/$target" "$build/fuzz/seeds/$target" 2>/dev/null
  find "$picked" -type f | sort | while read -r f; do base64 -w0 "$f"; echo; done >"$bundle"
  echo "fuzz.sh: $(wc -l <"$bundle") inputs kept in $bundle"
  exit 0
fi

if [ -f "$bundle" ]; then
  n=0
  while IFS= read -r line; do
    printf '%s' "$line" | base64 -d >"$work/kept-$n"
    n=$((n + 1))
  done <"$bundle"
fi
dict="$root/fuzz/$target.dict"
[ -f "$dict" ] || dict="$root/fuzz/json.dict"
# New inputs go to the first folder only; the kept corpus and the seeds are
# read.
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$dict" -artifact_prefix="$finds/" -print_final_stats=1 \
  "$@" "$work" "$root/fuzz/corpus/$target" "$build/fuzz/seeds/$target"
