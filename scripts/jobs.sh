# shellcheck shell=bash
# Sourced by scripts/test.sh (and its test): the long jobs of a run, each run
# by scripts/job.py, so that it ends with the run however the run ends, with
# all it started.
#   job [--hold FD] -- COMMAND...   starts it in the background, its number
#                                   in job_pid (--hold: job.py)
#   job_wait PID                    waits for its end, answers its status
#   end_jobs                        ends those still running and returns once
#                                   their trees have gone
declare -A running_jobs=()
jobs_runner=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/job.py

job() {
  /usr/bin/python3 "$jobs_runner" --of $$ "$@" &
  job_pid=$!
  running_jobs[$job_pid]=1
}

job_wait() {
  local status=0
  wait "$1" || status=$?
  unset "running_jobs[$1]"
  return $status
}

end_jobs() {
  local pid
  for pid in "${!running_jobs[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${!running_jobs[@]}"; do job_wait "$pid" || true; done
}
