#!/usr/bin/env bash
# The suite's short demo, killed with its process group (as a run's end or a
# time-out ends it) while its program runs, leaves neither the program, which
# runs in a session of its own, nor its folders; and it made them in the
# temporary folder (the test environment's), not in /tmp. The clone's path and
# the temporary folder hold an apostrophe, which the demo's watch must carry.
#   killed_demo.sh PROGRAM
set -euo pipefail
program=$(realpath "${1:?usage: killed_demo.sh PROGRAM}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
demo=
# Whatever the outcome, nothing of the run stays.
cleanup() {
  if [ -n "$demo" ]; then kill -KILL -- "-$demo" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"

temp="$work/the run's t"
mkdir "$temp"
clone="$work/the clone's link"
ln -s "$root" "$clone"
TMPDIR=$temp setsid bash "$clone/tests/exchange/demo_short.sh" "$program" >"$work/demo.out" 2>&1 &
demo=$!
# The demo says the program of its build folder, its number and the link it
# runs through.
started=
for _ in $(seq 3000); do
  started=$(sed -n 's/^== started \(.*\)\/exchange\/Hlv2www .*(job \([0-9]*\), scripts\/job.py), linked as \(.*\); its log: .*/\1\t\2\t\3/p' \
    "$work/demo.out")
  [ -n "$started" ] || ! alive "$demo" && break
  sleep 0.1
done
IFS=$'\t' read -r build pid link <<<"$started"
[ -n "$pid" ] || fail "the demo did not start its program; it said:
$(cat "$work/demo.out")"
# The program and what runs with it in its session.
read -r -a session <<<"$(ps -o pid= --sid "$pid" | tr '\n' ' ')"
kill -KILL -- "-$demo"
wait "$demo" 2>/dev/null || true
demo=
gone "$(dirname "$link")" "$pid" "${session[@]}" || fail "the demo's program or folder outlived its kill"
for folder in "$(dirname "$link")" "$build"; do
  case $folder in
    "$temp"/*) ;;
    *) fail "the demo made its folder $folder outside the temporary folder $temp" ;;
  esac
done
