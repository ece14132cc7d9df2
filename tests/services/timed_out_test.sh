#!/usr/bin/env bash
# A test that ctest ends at its time-out leaves no server of its own and no
# folder: a CTest run of its own runs PROGRAM, a test that starts a primary
# server and its standby and then runs until it is ended, with a time-out of
# a second from the moment it says they run. Its temporary folder (TMPDIR) is
# too long for the servers' sockets: their folder and the test program's own
# lie in the run's temporary folder all the same (the services', which stays
# theirs when TMPDIR is moved), never in /tmp.
#   timed_out_test.sh PROGRAM
set -euo pipefail
program=$(realpath "${1:?usage: timed_out_test.sh PROGRAM}")
run=${HLV_TEST_TMPDIR:?no temporary folder of the run: source the env.sh of the services}
work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
folder=
own=
servers=()
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# Whatever the outcome, nothing of the run stays.
cleanup() {
  for data in "$folder/z" "$folder/g"; do
    if [ -n "$folder" ] && [ -f "$data/postmaster.pid" ]; then
      as_pg /usr/lib/postgresql/15/bin/pg_ctl -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
  done
  if [ -n "$folder" ]; then rm -rf "$folder"; fi
  # The test program's own folder, which its kill left.
  if [ -n "$own" ]; then rm -rf "$own"; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/services/gone.sh
source "$(dirname "${BASH_SOURCE[0]}")/gone.sh"

cat >"$work/CTestTestfile.cmake" <<CTEST
add_test(held "$program" "$work/said")
set_tests_properties(held PROPERTIES TIMEOUT 600 TIMEOUT_AFTER_MATCH "1;servers started")
CTEST
long=$work/a-temporary-folder-whose-name-leaves-no-room-for-a-socket-name-inside-it
mkdir "$long"
status=0
TMPDIR=$long ctest --test-dir "$work" --output-on-failure >"$work/ctest.out" 2>&1 || status=$?
[ -f "$work/said" ] && { read -r folder; read -r -a servers; read -r own || true; } <"$work/said"
if [ $status -eq 0 ] || ! grep -q "(Timeout)" "$work/ctest.out" || [ ${#servers[@]} -ne 2 ]; then
  fail "the test was not ended at its time-out with its servers running; ctest said:
$(cat "$work/ctest.out")"
fi

gone "$folder" "${servers[@]}" || fail "the test's servers outlived its time-out"
for f in "$folder" "$own"; do
  case $f in
    "$run"/hlvtest.*) ;;
    *) fail "the test made its folder $f outside the run's temporary folder $run" ;;
  esac
done
