#!/usr/bin/env bash
# A run signals only what is still its own, whoever took the number of what
# ended. Its stop passes over a job that ended before it, unwaited (as the
# thread job of scripts/test.sh often ends before the suite), and ends the
# job still running. The services' stop passes over their FTP server that
# ended (as a crash ends it) when a process leading a group of its own took
# its number, and stops the rest. The numbers are handed out in a process
# namespace of the test's own (as root, or as a user mapped to root there),
# where it sets the next one (ns_last_pid), and whatever is left there ends
# with the test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  ns=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || ns+=(--user --map-root-user)
  exec "${ns[@]}" bash "${BASH_SOURCE[0]}" --inside
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
svc=
cleanup() {
  if [ -n "$svc" ]; then bash "$root/scripts/services.sh" stop "$svc"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "reused_pid: $*" >&2
  exit 1
}
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"

# The holder starts a job that ends at once and one that runs, says their
# numbers, and waits in a builtin (no child of its own) until it is stopped.
mkfifo "$work/never"
# shellcheck disable=SC2016
holder_script='
  set -euo pipefail
  source "$1/scripts/jobs.sh"
  trap end_jobs EXIT
  trap "exit 143" TERM
  job -- true
  ended=$job_pid
  job -- sleep 1000
  echo "$ended $job_pid"
  read -r _ <>"$2"'
coproc HOLDER { exec bash -c "$holder_script" holder "$root" "$work/never"; }
holder=$HOLDER_PID
ended="" running=""
read -r -t 60 -u "${HOLDER[0]}" ended running || true
[ -n "$running" ] || fail "the holder did not start its jobs"
# The ended job's number is free once the holder has reaped it.
for _ in $(seq 600); do [ -e "/proc/$ended" ] || break; sleep 0.1; done
[ ! -e "/proc/$ended" ] || fail "the holder did not reap its ended job $ended"
sleep_of_running=
for _ in $(seq 600); do
  sleep_of_running=$(pgrep -P "$running" -x sleep) && break
  sleep 0.1
done
[ -n "$sleep_of_running" ] || fail "the running job started no sleep"

# take NUMBER [setsid]: another process, no part of the run, takes the
# number, freed: a sleep that blocks the signals a stop sends, so one sent
# stays pending there to be seen. Its number in $other.
take() {
  [ ! -e "/proc/$1" ] || fail "number $1 is not free"
  echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid
  "${@:2}" /usr/bin/python3 -c 'import os, signal
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT, signal.SIGHUP})
os.execvp("sleep", ["sleep", "1000"])' &
  other=$!
  [ "$other" -eq "$1" ] || fail "the process outside the run got $other, not the freed $1"
  for _ in $(seq 600); do [ "$(cat "/proc/$other/comm")" = sleep ] && break; sleep 0.1; done
}
# Whether the process numbered was sent a signal.
signalled() { [ -n "$(sed -n 's/^\(SigPnd\|ShdPnd\):\s*//p' "/proc/$1/status" | tr -d '0\n')" ]; }

take "$ended"
kill -TERM "$holder"
wait "$holder" 2>/dev/null || true
! signalled "$other" || fail "stopping the run signalled process $other, which took its ended job's number"
gone "$work/none" "$running" "$sleep_of_running" || fail "the job still running outlived the stop"
kill -KILL "$other"
wait "$other" 2>/dev/null || true

# The services, whose FTP server ends; its number goes to this shell, the
# namespace's first process, which reaps it.
svc=$work/services
chmod 755 "$work"
bash "$root/scripts/services.sh" start "$svc" --no-tests >/dev/null
ftp=$(cat "$svc/ftp.pid")
postmaster=$(head -1 "$svc/pg/data/postmaster.pid")
kill -KILL "$ftp"
for _ in $(seq 600); do [ -e "/proc/$ftp" ] || break; sleep 0.1; done
take "$ftp" setsid
bash "$root/scripts/services.sh" stop "$svc"
! signalled "$other" || fail "stopping the services signalled process $other, which took their ended FTP server's number"
gone "$svc" "$postmaster" || fail "the services' stop left their database server or folder"
svc=
kill -KILL "$other"
wait "$other" 2>/dev/null || true
