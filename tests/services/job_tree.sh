#!/usr/bin/env bash
# A stand-in for a long job of scripts/test.sh (the build, the suite, the
# thread job): a child that keeps starting processes, as ninja starts
# compilers; a grandchild, as a test's program under ctest; and a process in
# a session of its own, deaf to SIGTERM, that keeps writing in the temporary
# folder, as a test's server does. Writes the numbers of all of them, its own
# first, to FILE, then waits.
#   job_tree.sh FILE
set -euo pipefail
said=${1:?usage: job_tree.sh FILE}
(while :; do sleep 0.1; done) &
starter=$!
exec {nested_out}< <(bash -c 'sleep 1000 & echo "$$ $!"; wait')
read -r nested grandchild <&"$nested_out"
setsid bash -c 'trap "" TERM; while :; do mkdir -p "${TMPDIR:-/tmp}/job-tree-writes"; sleep 0.1; done' &
server=$!
echo "$$ $starter $nested $grandchild $server" >"$said.part"
mv "$said.part" "$said"
wait
