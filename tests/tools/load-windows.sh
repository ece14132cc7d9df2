#!/usr/bin/env bash
# Runs the window tests many times side by side on a busy machine, where a
# job's wait window shows and a worker's timing moves: the faults that a
# quiet machine hides. Run by hand; it reports the failures per set of tests
# and keeps every run's output.
#
#   tests/tools/load-windows.sh [-n RUNS] [-j AT_ONCE] [-b BUSY] [-t SECONDS]
#                               [-f GTEST_FILTER] [-o LOG_DIR] [PROGRAM...]
#
#   -n RUNS      runs of each set of tests (20)
#   -j AT_ONCE   runs at the same time (12)
#   -b BUSY      busy loops started beside them for the whole time, stopped
#                at the end (the machine's cores less one; 0 takes the
#                machine's load as it is)
#   -t SECONDS   the whole time allowed (3600): no run starts after it, and a
#                run still going then is stopped and counted as failed
#   -f FILTER    the tests of each run (--gtest_filter), by default those of
#                its source file, or all of a PROGRAM named
#   -o LOG_DIR   where each run's output goes (a new folder in the
#                temporary folder by default)
#   PROGRAM      a test program, a set of its own; by default each source
#                file of window tests (every test of a program on the window
#                layer) is a set, run by its program of build/ (or of
#                HLV_BUILD_DIR)
#
# The services are those whose env.sh is sourced (HLV_TEST_DSN set), else
# the script starts its own with scripts/services.sh and stops them at the end.
# Exit status 0 only when every run passed and no window test was left out.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=20
at_once=12
busy=$(( $(nproc) > 1 ? $(nproc) - 1 : 0 ))
seconds=3600
filter=
logs=
while getopts "n:j:b:t:f:o:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    j) at_once=$OPTARG ;;
    b) busy=$OPTARG ;;
    t) seconds=$OPTARG ;;
    f) filter=$OPTARG ;;
    o) logs=$OPTARG ;;
    *) sed -n '2,28p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build=${HLV_BUILD_DIR:-$root/build}
# A set of tests: its name (its runs' logs), its program and its filter.
names=() programs=() filters=()
for p in "$@"; do
  names+=("$(basename "$p")") programs+=("$p") filters+=("$filter")
done
missing=()
if [ $# -eq 0 ]; then
  # A window test is a test that can show a window: a form, a message box,
  # the wait window of a job that outlasts its moment. The code under test
  # opens some of them itself, through helpers or only when the machine is
  # slow, so no reading of a test's text (nor a record of the windows a
  # quiet run showed) finds them all: every test of a program that carries
  # the window layer, which is on Qt's widgets, is one. tests/a/b/X_test.cpp
  # is a test of the program test_a_b, or of test_a_b_X_test when
  # tests/CMakeLists.txt names it a program of its own; its set is named
  # test_a_b_X_test.
  declare -A windowed=()
  own=$(sed -n '/^set(hlv_own_programs/,/)/p' "$root/tests/CMakeLists.txt")
  while read -r source; do
    rel=${source#"$root/tests/"}
    name=test_${rel%.cpp}
    name=${name//\//_}
    if [[ $own == *"$rel"* ]]; then
      p=$build/tests/$name
    else
      dir=${rel%/*}
      p=$build/tests/test_${dir//\//_}
    fi
    if [ ! -x "$p" ]; then
      missing+=("$rel")
      continue
    fi
    if [ -z "${windowed[$p]:-}" ]; then
      windowed[$p]=no
      readelf -d "$p" 2>/dev/null | grep -q 'NEEDED.*libQt6Widgets' && windowed[$p]=yes
    fi
    [ "${windowed[$p]}" = yes ] || continue
    f=$filter
    if [ -z "$f" ]; then
      # Its suites, with their instances (Prefix/Suite.Name/N) and types
      # (Suite/N.Name).
      f=$(awk 'match($0, /^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\([A-Za-z0-9_]+,/) {
                 s = substr($0, RSTART, RLENGTH - 1); sub(/^[A-Z_]+\(/, "", s)
                 if (!(s in seen)) { seen[s] = 1; f = f (f == "" ? "" : ":") s ".*:*/" s ".*:" s "/*" }
               } END { print f }' "$source")
    fi
    names+=("$name") programs+=("$p") filters+=("$f")
  done < <(find "$root/tests" -name '*_test.cpp' | sort)
fi
# A test whose program is not built is not run: said, and the run fails.
for rel in "${missing[@]}"; do echo "not built, left out: tests/$rel" >&2; done
if [ ${#programs[@]} -eq 0 ]; then
  echo "no window test programs in $build/tests: build them first (cmake --build $build)" >&2
  exit 2
fi

if [ -z "$logs" ]; then logs=$(mktemp -d "${TMPDIR:-/tmp}/hlv-load.XXXXXX"); fi
mkdir -p "$logs"

busy_pids=()
own_services=
cleanup() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$own_services" ]; then bash "$root/scripts/services.sh" stop "$own_services" || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${HLV_TEST_DSN:-}" ]; then
  own_services=$(mktemp -d "/tmp/hlv-load-svc.XXXXXX")
  rmdir "$own_services"
  bash "$root/scripts/services.sh" start "$own_services"
  # shellcheck disable=SC1091
  source "$own_services/env.sh"
fi

for ((i = 0; i < busy; ++i)); do
  ( while :; do :; done ) &
  busy_pids+=($!)
done

start=$(date +%s)
deadline=$((start + seconds))
echo "${#programs[@]} set(s) of tests, $runs run(s) each, $at_once at once, $busy busy loop(s), until $(date -d "@$deadline" +%T); output in $logs"

# One run: its output in LOG; its status in LOG.rc (124 when stopped at the deadline).
run_one() {
  local program=$1 filter=$2 log=$3 left=$4
  local args=()
  [ -n "$filter" ] && args+=("--gtest_filter=$filter")
  local rc=0
  timeout -k 10 "$left" "$program" "${args[@]}" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$log.rc"
}

declare -a queue=()
for ((r = 1; r <= runs; ++r)); do
  for i in "${!programs[@]}"; do queue+=("$i|$r"); done
done

running=0
started=0
run_pids=()
for job in "${queue[@]}"; do
  now=$(date +%s)
  if [ "$now" -ge "$deadline" ]; then break; fi
  while [ "$running" -ge "$at_once" ]; do
    wait -n || true
    running=$((running - 1))
  done
  now=$(date +%s)
  if [ "$now" -ge "$deadline" ]; then break; fi
  i=${job%|*}
  run=${job#*|}
  run_one "${programs[$i]}" "${filters[$i]}" "$logs/${names[$i]}.$run.log" $((deadline - now)) &
  run_pids+=($!)
  running=$((running + 1))
  started=$((started + 1))
done
# A run that wait -n already reaped is no child any more: said quietly.
for p in "${run_pids[@]}"; do wait "$p" 2>/dev/null || true; done

for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
busy_pids=()

echo "$started of ${#queue[@]} run(s) started in $(( $(date +%s) - start )) s"
status=0
for name in "${names[@]}"; do
  total=0 failed=0
  declare -A tests=()
  for rcfile in "$logs/$name".*.log.rc; do
    [ -e "$rcfile" ] || continue
    total=$((total + 1))
    rc=$(cat "$rcfile")
    [ "$rc" -eq 0 ] && continue
    failed=$((failed + 1))
    log=${rcfile%.rc}
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
      what="(stopped at the deadline)"
    elif [ "$rc" -gt 128 ]; then
      what="(signal $((rc - 128)) in $(grep -o '^\[ RUN      \] .*' "$log" | tail -1 | cut -c14-))"
    else
      what=
    fi
    [ -n "$what" ] && tests["$what"]=$(( ${tests["$what"]:-0} + 1 ))
    while read -r t; do
      tests["$t"]=$(( ${tests["$t"]:-0} + 1 ))
    done < <(grep -o '^\[  FAILED  \] [A-Za-z0-9_/]*\.[A-Za-z0-9_/.]*' "$log" | cut -c14- | sort -u)
  done
  echo "$name: $failed of $total run(s) failed"
  for t in "${!tests[@]}"; do echo "    ${tests[$t]} x $t"; done
  unset tests
  if [ "$failed" -gt 0 ] || [ "$total" -lt "$runs" ]; then status=1; fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "${#missing[@]} test file(s) left out, their programs not built"
  status=1
fi
echo "output of every run: $logs"
exit $status
