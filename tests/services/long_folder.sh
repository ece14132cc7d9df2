#!/usr/bin/env bash
# Services asked to start in a folder too long for a test program's socket
# names refuse at once, saying its length and the longest they take, and make
# nothing: not every test program later, each at its start.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/services/gone.sh
source "$root/tests/services/gone.sh"
own_folder

# At least one byte longer than the longest taken, wherever the test runs.
svc=$work/s
while [ "$(LC_ALL=C; echo ${#svc})" -le 25 ]; do svc+=x; done
length=$(LC_ALL=C; echo ${#svc})
status=0
said=$(bash "$root/scripts/services.sh" start "$svc" 2>&1) || status=$?
[ $status -ne 0 ] || fail "services started in $svc, $length bytes long"
[[ $said == *"$svc is $length bytes long"*"25 at most"* ]] || fail "the refusal did not give the figures: $said"
[ ! -e "$svc" ] || fail "the refused start made $svc"
svc=
