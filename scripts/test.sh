#!/usr/bin/env bash
# Installs what is missing, builds, starts the local services, runs the tests
# and stops the services again. Exits with the test run's status.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${HLV_BUILD_DIR:-$root/build}
# The compiler cache serves the build folders of this clone only: the unity
# batches include their units and the test programs name the source and
# fixture folders by absolute path, so a clone in another folder misses. The
# test programs' precompiled header is cacheable only with this sloppiness.
# The compiler's own list of headers keys the cache, so a first build does not
# preprocess every unit twice.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros \
    CCACHE_DEPEND=1

start=$SECONDS
stage_start=$SECONDS
stage() {
  echo "== $1 ($((SECONDS - stage_start)) s)"
  stage_start=$SECONDS
}

bash scripts/install-deps.sh
# The build takes some 2 GB: a failed link then reads as the disk it lacked.
echo "== $(df -h --output=avail "$root" | tail -1 | tr -d ' ') free on the build's disk"
stage "dependencies checked"

# The build, the suite and the thread job run as jobs (scripts/jobs.sh): each
# ends with this script however it ends, killed alone included, with all it
# started, its own sessions included (a test's servers, the demo's program).
# shellcheck source=scripts/jobs.sh
source scripts/jobs.sh
svc=
# Stopped, the script ends its jobs before the services they use.
end_run() {
  end_jobs
  if [ -n "$svc" ]; then bash scripts/services.sh stop "$svc"; fi
}
trap end_run EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The compilers' temporary files in the build folder: a compiler killed
# leaves them there, not in /tmp. (The later jobs' temporary folder is the
# services'.)
mkdir -p "$build/tmp"
TMPDIR=$build/tmp job -- bash -c \
  'cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null && cmake --build "$1" -j "$(nproc)"' build "$build"
job_wait "$job_pid"
stage "built"

svc=$(mktemp -d /tmp/hlv-services.XXXXXX)
# The services end with this script however it ends, a kill included: a
# watch outside its process group and tree stops them once this line, which
# only the script and its jobs hold, closes: after the jobs' trees have gone.
# The servers and the jobs' commands get no copy.
exec {life}> >(exec bash scripts/services.sh watch "$svc")
# The watch has started (it returns at once, leaving it running).
wait $!
bash scripts/services.sh start "$svc" {life}>&-
# shellcheck disable=SC1091
source "$svc/env.sh"
# Pictures of windows and printouts the tests make for a person to look at.
export HLV_TEST_PICTURES=$build/test-pictures
rm -rf "$HLV_TEST_PICTURES"
mkdir -p "$HLV_TEST_PICTURES"
stage "services started"

status=0
# The tests of code that runs worker threads of its own also run in a tree
# built for ThreadSanitizer, which fails them on a data race. That tree builds
# while the suite runs: the suite mostly waits on the database server, timers
# and other processes, and leaves the cores to it. It builds at a lower
# priority, taking what the suite leaves: a test waiting on a process of its
# own is not held back by the compiler.
tsan_tests=(test_backoffice_shops_Uhlvbutp_watek_test test_library_core_Qethread_test)
tsan_log=$svc/tsan.log
job --hold "$life" -- bash -c '
  set -e
  tree=$1
  shift
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHLV_TSAN=ON >/dev/null
  nice -n 10 cmake --build "$tree" -j "$(nproc)" --target "$@"
  status=0
  for t in "$@"; do
    TSAN_OPTIONS=halt_on_error=1 "$tree/tests/$t" || status=$?
  done
  exit $status' tsan "$build-tsan" "${tsan_tests[@]}" >"$tsan_log" 2>&1
tsan_pid=$job_pid

# Four tests a core and two more, eighteen at most (the database server's
# connections): most of a test's time is spent waiting on the database
# server, a timer or another process, and leaves its core to others (on two
# cores the suite keeps little more than one busy at six tests). The longest
# start first (tests/LongTests.cmake).
jobs=$(( $(nproc) * 4 + 2 ))
(( jobs <= 18 )) || jobs=18
job --hold "$life" -- ctest --test-dir "$build" --output-on-failure -j "$jobs"
job_wait "$job_pid" || status=$?
stage "tests run"
tsan_status=0
job_wait "$tsan_pid" || tsan_status=$?
cat "$tsan_log"
[ "$tsan_status" -eq 0 ] || status=$tsan_status
stage "thread tests run (built and run beside the suite)"
echo "== all in $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s on $(nproc) cores"
exit $status
