#!/usr/bin/env bash
# A run ends everything it started however it ends: a shell that holds the
# services' life line and starts its jobs as scripts/test.sh does
# (scripts/jobs.sh) is killed alone (as a supervisor that signals one process
# does, or `timeout -s KILL`), killed with its process group, or stopped with
# SIGTERM; while it builds (a job, no services yet) or while the suite and
# the thread job run (two jobs beside the services). Each job stands in with
# a tree of its own (job_tree.sh): a child that keeps starting processes, a
# grandchild, and a process in a session of its own writing in the temporary
# folder. Every process of the trees ends; the PostgreSQL and FTP server end
# and their folder goes, with what a test killed beside them left in its
# temporary folder, and nothing writes there again. The services' folder lies
# in this test's own, so whatever a kill of this test leaves goes with the
# run's temporary folder; no test program runs on them, so its length is free.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
svc=
holder=
# Whatever the outcome, nothing of the run stays.
cleanup() {
  if [ -n "$holder" ]; then kill -KILL -- "-$holder" 2>/dev/null || true; fi
  if [ -n "$svc" ]; then bash "$root/scripts/services.sh" stop "$svc"; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"

# The holder, in a process group of its own: with the services (testing) it
# starts them as test.sh does, then two jobs; else one job (building). It
# says so, with a temporary folder made as a test makes one, and then waits
# in a builtin (no child of its own) for a word that never comes.
# shellcheck disable=SC2016
holder_script='
  set -euo pipefail
  root=$1 svc=$2 never=$3 stage=$4 pids=$5
  source "$root/scripts/jobs.sh"
  trap "end_jobs; bash \"\$root/scripts/services.sh\" stop \"\$svc\"" EXIT
  trap "exit 143" TERM
  if [ "$stage" = building ]; then
    job -- bash "$root/tests/services/job_tree.sh" "$pids.build"
  else
    exec {life}> >(exec bash "$root/scripts/services.sh" watch "$svc")
    wait $!
    bash "$root/scripts/services.sh" start "$svc" --no-tests {life}>&- >/dev/null
    source "$svc/env.sh"
    job --hold "$life" -- bash "$root/tests/services/job_tree.sh" "$pids.thread"
    job --hold "$life" -- bash "$root/tests/services/job_tree.sh" "$pids.suite"
  fi
  echo "started $(mktemp -d)"
  read -r _ <>"$never"'

# The numbers of the processes of the jobs' trees, once they have all said.
tree_pids() {
  local file missing
  for _ in $(seq 1200); do
    missing=0
    for file in "$@"; do [ -f "$file" ] || missing=1; done
    if [ $missing -eq 0 ]; then
      cat "$@"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

mkfifo "$work/never"
# The services' folder lies in it: the database server runs as another user.
chmod 755 "$work"
# stage, how the holder is ended
cases=("building alone" "testing alone" "testing group" "testing stopped")
for c in "${cases[@]}"; do
  read -r stage how <<<"$c"
  pids=$work/$stage-$how
  files=("$pids.build")
  svc=$work/none
  if [ "$stage" = testing ]; then
    svc=$(mktemp -d "$work/services.XXXXXX")
    files=("$pids.thread" "$pids.suite")
  fi
  coproc HOLDER {
    TMPDIR=$work exec setsid bash -c "$holder_script" holder "$root" "$svc" "$work/never" "$stage" "$pids"
  }
  holder=$HOLDER_PID
  said="" temp_folder=""
  read -r -t 300 -u "${HOLDER[0]}" said temp_folder || true
  [ "$said" = started ] || fail "$c: the holder did not start"
  tree=$(tree_pids "${files[@]}") || fail "$c: the jobs did not start their trees"
  read -r -a tree <<<"${tree//$'\n'/ }"
  servers=()
  if [ "$stage" = testing ]; then
    case $temp_folder in
      "$svc"/*) ;;
      *) fail "$c: a test's temporary folder $temp_folder lies outside the services' folder" ;;
    esac
    servers=("$(head -1 "$svc/pg/data/postmaster.pid")" "$(cat "$svc/ftp.pid")")
  fi
  for pid in "${tree[@]}" "${servers[@]}"; do alive "$pid" || fail "$c: process $pid is not running"; done

  case $how in
    alone) kill -KILL "$holder" ;;
    group) kill -KILL -- "-$holder" ;;
    stopped) kill -TERM "$holder" ;;
  esac
  wait "$holder" 2>/dev/null || true
  holder=
  gone "$svc" "${tree[@]}" "${servers[@]}" || fail "$c: the jobs' trees or the services outlived the holder"
  svc=
done
