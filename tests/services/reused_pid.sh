#!/usr/bin/env bash
# A run signals only what is still its own, whoever took the number of what
# ended. Its stop passes over a job that ended before it, unwaited (as the
# thread job of scripts/test.sh often ends before the suite), and ends the
# job still running. The services' stop passes over their FTP server that
# ended (as a crash ends it) when a process leading a group of its own took
# its number, and stops the rest. A job's end (scripts/job.py) kills a
# process it saw in its tree only while the number is still that process's.
# The numbers are handed out in a process namespace of the test's own (as
# root, or as a user mapped to root there), where it sets the next one
# (ns_last_pid), and whatever is left there ends with the test. The database
# server does not run as root, so the services' part needs the real root (as
# CI runs the suite), which starts it as postgres.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  ns=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || ns+=(--user --map-root-user)
  exec "${ns[@]}" bash "${BASH_SOURCE[0]}" --inside "$(id -u)"
fi
real_root=0
[ "$2" -ne 0 ] || real_root=1

# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"
own_folder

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
  # Its kills are the test's to look at, not the shell's to report.
  disown "$other"
  [ "$other" -eq "$1" ] || fail "the process outside the run got $other, not the freed $1"
  for _ in $(seq 600); do [ "$(cat "/proc/$other/comm")" = sleep ] && break; sleep 0.1; done
}
# Whether the process numbered was sent a signal: one pending, or it ended.
signalled() {
  local status
  status=$(cat "/proc/$1/status" 2>/dev/null) || return 0
  [[ $status == *$'\nState:\tZ'* ]] ||
    [ -n "$(sed -n 's/^\(SigPnd\|ShdPnd\):\s*//p' <<<"$status" | tr -d '0\n')" ]
}

take "$ended"
kill -TERM "$holder"
wait "$holder" 2>/dev/null || true
! signalled "$other" || fail "stopping the run signalled process $other, which took its ended job's number"
gone "$work/none" "$running" "$sleep_of_running" || fail "the job still running outlived the stop"
kill -KILL "$other"

# The services, whose FTP server ends; its number goes to this shell, the
# namespace's first process, which reaps it.
if [ $real_root -eq 1 ]; then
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
else
  echo "reused_pid: the services' part skipped: it needs root"
fi

# A job's end: a process seen in its tree, which ended before the kill and
# whose number another process took.
sleep 1000 &
seen=$!
job_py() { /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import job; $1" "$root/scripts"; }
# What a scan of this shell's tree saw of the process numbered.
seen_of() { job_py "print({p: v for p, v in job.tree($$).items() if p == $1})"; }
seen_then=$(seen_of "$seen")
[ "$seen_then" != "{}" ] || fail "a scan of the tree did not see process $seen"
kill -KILL "$seen"
wait "$seen" 2>/dev/null || true
take "$seen"
job_py "job.kill_all($seen_then)"
! signalled "$other" || fail "a job's end killed process $other, which took the number of one it saw"
job_py "job.kill_all($(seen_of "$other"))"
signalled "$other" || fail "a job's end did not kill process $other, which it saw"
