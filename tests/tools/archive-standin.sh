#!/bin/sh
# Stands in for a program an archiving script starts: it appends the folder it
# runs in and its arguments (one per line, then "--") to the file named by its
# first argument, takes a moment, and ends with the exit code $HLV_ARCH_EXIT.
log=$1
shift
pwd >>"$log"
for a in "$@"; do printf '%s\n' "$a" >>"$log"; done
printf -- '--\n' >>"$log"
sleep 0.3
exit "${HLV_ARCH_EXIT:-0}"
