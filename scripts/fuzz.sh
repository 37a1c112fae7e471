#!/usr/bin/env bash
# Fuzzes one outside input for a while:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
#   scripts/fuzz.sh --keep TARGET    (after a run: renew the kept corpus)
# Targets: the fuzz_* programs of fuzz/CMakeLists.txt (scripts/fuzz.sh --list).
# Builds with Clang and libFuzzer in build/fuzz-TARGET, so several targets can
# be fuzzed at once; the run starts from the kept corpus and the real assets,
# new inputs gather in build/fuzz/corpus/TARGET, crashes, hangs and leaks in
# build/fuzz/finds/TARGET, the logs of -jobs runs in build/fuzz/logs/TARGET.
# Once a find is fixed, copy it into
# fuzz/corpus/TARGET/: the test command replays that folder and the bundle
# fuzz/corpus/TARGET.b64 (one input a line in base64, the inputs that reach
# new code) that --keep writes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
targets() {
  sed -n 's/^ *kesto_fuzz_target(\([a-z_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt"
}
if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi
keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
[ $# -ge $((2 - keep)) ] || usage
target="$1"
seconds="${2:-0}"
shift $((2 - keep))
if ! targets | grep -qx "$target"; then
  echo "fuzz.sh: no fuzz target \"$target\"; the targets are: $(targets | tr '\n' ' ')" >&2
  exit 2
fi
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not \"$seconds\"" >&2; exit 2 ;;
esac
work="$root/build/fuzz/corpus/$target"
if [ "$keep" = 1 ] && [ -z "$(find "$work" -type f -print -quit 2>/dev/null)" ]; then
  echo "fuzz.sh: nothing to keep: $work is empty (run scripts/fuzz.sh $target SECONDS first)" >&2
  exit 1
fi
bash "$root/scripts/deps.sh" fuzz

# One build folder per target; a lock keeps two runs of the same target from
# configuring or building it at the same time.
build="$root/build/fuzz-$target"
mkdir -p "$build"
(
  flock 9
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTO_FUZZ=ON -DKESTO_TESTS=OFF -DKESTO_BENCH=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-3}" --target "fuzz_$target"
) 9>"$build.lock"

fuzzer="$build/fuzz/fuzz_$target"
seeds="$build/fuzz/seeds/$target"
finds="$root/build/fuzz/finds/$target"
kept="$root/fuzz/corpus/$target"
bundle="$root/fuzz/corpus/$target.b64"
mkdir -p "$work" "$finds" "$seeds"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# libFuzzer stops on a corpus folder that does not exist; git keeps only the
# bundle of most targets, so pass the kept folder only where there is one.
corpora=("$work")
[ -d "$kept" ] && corpora+=("$kept")
corpora+=("$seeds")

if [ "$keep" = 1 ]; then
  # The smallest set of inputs up to 4 KiB that reaches every edge the
  # corpus reaches (hit counts and comparisons aside, so the set stays small).
  picked="$(mktemp -d)"
  log="$(mktemp)"
  trap 'rm -rf "$picked" "$log"' EXIT
  if ! "$fuzzer" -merge=1 -use_counters=0 -use_value_profile=0 -use_cmp=0 -max_len=4096 \
    "$picked" "${corpora[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz.sh: merging the corpus of $target failed; $bundle is unchanged" >&2
    exit 1
  fi
  if [ -z "$(find "$picked" -type f -print -quit)" ]; then
    echo "fuzz.sh: the merge of $target kept no input; $bundle is unchanged" >&2
    exit 1
  fi
  find "$picked" -type f | sort | while read -r f; do base64 -w0 "$f"; echo; done >"$bundle.new"
  mv "$bundle.new" "$bundle"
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
# read. With -jobs libFuzzer writes a fuzz-N.log per job into the working
# folder: run from a logs folder so they stay out of the checkout.
logs="$root/build/fuzz/logs/$target"
mkdir -p "$logs"
cd "$logs"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$dict" -artifact_prefix="$finds/" -print_final_stats=1 \
  "$@" "${corpora[@]}"
