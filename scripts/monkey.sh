#!/usr/bin/env bash
# Long monkey sweeps: SESSIONS sessions of EVENTS events each, with the
# seeds FIRST, FIRST + 1, ... (FIRST defaults to 1), spread over parallel
# processes (MONKEY_JOBS, default: the cores, at most 6) of the optimised
# game (the preset "release"). Prints each broken rule with its seed and
# event log, and a summary; exit status 1 when any session broke a rule.
#
#   bash scripts/monkey.sh 2000 500
#   build/release/src/app/escape-room --monkey-replay /tmp/escape-room-monkey-SEED.log
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 SESSIONS EVENTS [FIRST_SEED]" >&2
  exit 2
fi
sessions=$1
events=$2
first=${3:-1}
jobs=${MONKEY_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6
[ "$jobs" -gt "$sessions" ] && jobs=$sessions

bash "$root/scripts/deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" --target escape-room)
game="$root/build/release/src/app/escape-room"
out="$(mktemp -d "${TMPDIR:-/tmp}/monkey-sweep.XXXXXX")"

start=$(date +%s)
per=$(( (sessions + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  from=$(( first + j * per ))
  count=$per
  left=$(( first + sessions - from ))
  [ "$count" -gt "$left" ] && count=$left
  [ "$count" -le 0 ] && break
  "$game" --monkey --headless --seed "$from" --sessions "$count" --events "$events" \
    >"$out/part-$j.txt" 2>"$out/part-$j.err" &
  pids+=($!)
done
crashed=0
for pid in "${pids[@]}"; do
  wait "$pid" || true
done
end=$(date +%s)

held=$(cat "$out"/part-*.txt | grep -c "every rule held" || true)
broke=$(cat "$out"/part-*.txt | grep -c "broke a rule" || true)
ran=$(( held + broke ))
# A process that died (a crash or a sanitizer report) leaves its sessions short.
if [ "$ran" -lt "$sessions" ]; then
  crashed=$(( sessions - ran ))
fi
grep -h -A42 "broke a rule" "$out"/part-*.txt || true
for f in "$out"/part-*.err; do
  if grep -q "ERROR: \|runtime error\|Segmentation\|Aborted" "$f"; then
    echo "== $(basename "$f"):"; tail -40 "$f"
  fi
done
echo "monkey sweep: $sessions sessions (seeds $first..$(( first + sessions - 1 ))) of $events events," \
     "$jobs processes, $(( end - start )) s: $held held every rule, $broke broke one," \
     "$crashed did not finish (output in $out)"
[ "$broke" -eq 0 ] && [ "$crashed" -eq 0 ]
