#!/usr/bin/env bash
# The short demo on services of its own, in a temporary folder they cannot
# run in, stops before it makes anything and names the cause: a folder too
# long for PostgreSQL's socket (107 bytes), or one holding a character that
# pg_ctl's shell would not keep as written. It used to start the services
# there and stop with pg_ctl's "Examine the log output", the log removed.
#   demo_folder.sh PROGRAM
set -euo pipefail
program=$(realpath "${1:?usage: demo_folder.sh PROGRAM}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"
own_folder

long=$work/t
while [ "$(LC_ALL=C; echo ${#long})" -lt 80 ]; do long+=x; done
# temporary folder | what the demo must say
cases=(
  "$long|is too long for PostgreSQL's socket"
  "$work/a\"b|holds the character \""
  "$work/a\$b|holds the character \$"
)
for c in "${cases[@]}"; do
  IFS='|' read -r temp said <<<"$c"
  mkdir "$temp"
  status=0
  out=$(env -u HLV_TEST_PGHOST -u HLV_TEST_FTP_ROOT TMPDIR="$temp" HLV_BUILD_DIR="$(dirname "$(dirname "$program")")" \
    bash "$root/scripts/demo.sh" --short 2>&1) || status=$?
  [ $status -eq 2 ] || fail "in $temp the demo ended with $status, not 2; it said: $out"
  [[ $out == *"$said"*"TMPDIR"* ]] || fail "in $temp the demo did not say why; it said: $out"
  [ -z "$(ls -A "$temp")" ] || fail "in $temp the demo made $(ls -A "$temp")"
done
