#!/usr/bin/env bash
# The demo's short form, as the test suite runs it, against a build folder
# of its own that holds only the program: the demo must leave that folder as
# it found it, though the program writes its log beside its own file. Without
# a program there, the demo stops at once and names what builds one.
#   demo_short.sh PROGRAM
set -euo pipefail
program=${1:?usage: demo_short.sh PROGRAM}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# In the temporary folder, as the demo's own: in the test environment's
# folder, so a demo killed before its clean-up leaves nothing outside it.
build=$(mktemp -d "${TMPDIR:-/tmp}/hlv-demo-build.XXXXXX")
trap 'rm -rf "$build"' EXIT

status=0
said=$(HLV_BUILD_DIR=$build bash "$root/scripts/demo.sh" --short 2>&1) || status=$?
if [ $status -ne 1 ] || [[ $said != *"scripts/demo.sh without --short"*"HLV_BUILD_DIR"* ]]; then
  echo "demo_short: without a program the demo ended with $status, saying: $said" >&2
  exit 1
fi

mkdir "$build/exchange"
ln "$program" "$build/exchange/Hlv2www" 2>/dev/null || cp "$program" "$build/exchange/Hlv2www"
HLV_BUILD_DIR=$build bash "$root/scripts/demo.sh" --short
left=$(cd "$build" && find . -mindepth 1 ! -path ./exchange ! -path ./exchange/Hlv2www)
if [ -n "$left" ]; then
  echo "demo_short: the demo wrote into the build folder it was given: $left" >&2
  exit 1
fi
