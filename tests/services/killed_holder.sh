#!/usr/bin/env bash
# The services of a run end with it however it ends: a shell that holds their
# life line as scripts/test.sh holds it is killed outright (as a cancelled job
# or `timeout -s KILL` ends test.sh), and its PostgreSQL and FTP server end
# and their folder goes, with what a test killed beside them left in its
# temporary folder; a job it starts as it starts the suite ends too. The
# services alone, no test run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
svc=$(mktemp -d /tmp/hlv-services.XXXXXX)
holder=
# Whatever the outcome, nothing of the run stays.
cleanup() {
  if [ -n "$holder" ]; then kill -KILL "$holder" 2>/dev/null || true; fi
  bash "$root/scripts/services.sh" stop "$svc"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "killed_holder: $*" >&2
  exit 1
}
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"

# The holder starts the services as test.sh does, says so and then waits in a
# builtin (no child of its own) for a word that never comes.
mkfifo "$work/never"
coproc HOLDER {
  exec bash -c '
    set -e
    exec {life}> >(exec bash "$1/scripts/services.sh" watch "$2")
    wait $!
    bash "$1/scripts/services.sh" start "$2" {life}>&- >/dev/null
    source "$2/env.sh"
    setpriv --pdeathsig KILL sleep 1000 {life}>&- &
    echo "started $(mktemp -d) $!"
    read -r _ <>"$3"' holder "$root" "$svc" "$work/never"
}
holder=$HOLDER_PID
said= left= job=
read -r -t 300 -u "${HOLDER[0]}" said left job || true
[ "$said" = started ] || fail "the holder did not start the services"
case $left in
  "$svc"/*) ;;
  *) fail "a test's temporary folder $left lies outside the services' folder" ;;
esac
postgres=$(head -1 "$svc/pg/data/postmaster.pid")
ftp=$(cat "$svc/ftp.pid")
{ alive "$postgres" && alive "$ftp" && alive "$job"; } || fail "the services or the job are not running"

kill -KILL "$holder"
wait "$holder" 2>/dev/null || true
holder=
gone "$left" "$postgres" "$ftp" "$job" || fail "what a test left or the job outlived the holder's kill"
gone "$svc" "$postgres" "$ftp" || fail "the services outlived their holder's kill"
