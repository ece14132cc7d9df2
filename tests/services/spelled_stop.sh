#!/usr/bin/env bash
# The services' stop ends what their start began however either spells the
# folder: with a trailing or a doubled slash, relative, as ./NAME or DIR/.,
# through a symbolic link either way. No process of them is left and the
# folder goes. In a folder whose name holds an apostrophe and a space the
# start works (the server's options and env.sh carry them), and a server
# held stopped, deaf to the stop's request, ends all the same. The cases run
# side by side, each on services of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"
services=$root/scripts/services.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
work=$(cd -P "$work" && pwd)
# The database servers run as another user.
chmod 755 "$work"
base=$work/s
mkdir -m 755 "$base" "$work/it's a"
cd "$base"

# start spelling | stop spelling | how the FTP server is before the stop
# (held: stopped by SIGSTOP); relative spellings from $base.
cases=(
  "$base/1|$base/1/|"
  "$base/2|2|"
  "$base/3|./3|"
  "$base/4|$base//4|"
  "$base/5|$base/5/.|"
  "$base/6|$work/link6|"
  "$work/link7|$base/7|"
  "$work/it's a/8/|$work/it's a/8|"
  "9|$base/9|held"
)
ln -s "$base/6" "$work/link6"
ln -s "$base/7" "$work/link7"
# Whatever the outcome, nothing of the run stays: each stopped as it was
# started (a stop that passes over a spelling would leave it).
cleanup() {
  local c
  for c in "${cases[@]}"; do
    IFS='|' read -r start _ _ <<<"$c"
    if [ -e "$start/ftp.pid" ]; then kill -CONT "$(cat "$start/ftp.pid")" 2>/dev/null || true; fi
    if [ -e "$start" ]; then bash "$services" stop "$start" >/dev/null 2>&1 || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# one START STOP HOW: the processes of services started as START are gone,
# and their folder, after a stop as STOP.
one() {
  local start=$1 stop=$2 how=$3 ftp postmaster status=0
  mkdir -m 755 "$(realpath -m "$start")"
  bash "$services" start "$start" --no-tests >/dev/null
  ftp=$(cat "$start/ftp.pid")
  postmaster=$(head -1 "$start/pg/data/postmaster.pid")
  # The FTP server's process group (its sessions' processes) and the
  # database server's processes.
  read -r -a processes <<<"$(ps -o pid= -g "$ftp" | tr '\n' ' ') $(ps -o pid= --ppid "$postmaster" | tr '\n' ' ')"
  for pid in "$ftp" "$postmaster"; do alive "$pid" || fail "process $pid of the services started as $start is not running"; done
  [ "$how" != held ] || kill -STOP "$ftp"
  bash "$services" stop "$stop" || status=$?
  [ $status -eq 0 ] || fail "the stop as $stop of the services started as $start failed with $status"
  gone "$(realpath -m "$start")" "$ftp" "$postmaster" "${processes[@]}" ||
    fail "the stop as $stop left processes or the folder of the services started as $start"
}

pids=()
for i in "${!cases[@]}"; do
  IFS='|' read -r start stop how <<<"${cases[$i]}"
  one "$start" "$stop" "$how" >"$work/case$i.out" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "case ${cases[$i]}:" >&2
    cat "$work/case$i.out" >&2
  fi
done
[ $failed -eq 0 ] || fail "services outlived a stop that spelled their folder another way"
