# shellcheck shell=bash
# Sourced by the scripts of this folder.

# own_folder: makes the test's folder in the run's temporary folder ($work),
# removed at the test's exit with the services started in $svc, if any.
own_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/hlvtest.XXXXXX")
  svc=
  trap 'if [ -n "$svc" ]; then bash "$root/scripts/services.sh" stop "$svc"; fi; rm -rf "$work"' EXIT
}

# fail MESSAGE: ends the test, saying why.
fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# Whether the process numbered runs (a zombie has ended).
alive() { ps -o stat= -p "$1" | grep -qv '^Z'; }

# gone FOLDER PID...: waits up to two minutes for the folder and the
# processes to go (by the clock: a look at many processes on a busy machine
# takes a while); else names on stderr those left, and fails.
gone() {
  local folder=$1 pid left=() end=$((SECONDS + 120))
  shift
  while [ $SECONDS -lt $end ]; do
    left=()
    for pid in "$@"; do
      if alive "$pid"; then left+=("process $pid ($(ps -o comm= -p "$pid" || true))"); fi
    done
    if [ -e "$folder" ]; then left+=("the folder $folder"); fi
    [ ${#left[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  echo "left two minutes on: ${left[*]}" >&2
  return 1
}
