# shellcheck shell=bash
# Sourced by scripts/test.sh (and its test): the long jobs of a run, each run
# by scripts/job.py, so that it ends with the run however the run ends, with
# all it started.
#   job [--hold FD] -- COMMAND...   starts it in the background, its number
#                                   in job_pid (--hold: job.py)
#   job_wait PID                    waits for its end, answers its status
#   end_jobs                        ends those still running and returns once
#                                   their trees have gone
# A job is signalled by its job number, read from bash's table at that moment,
# never by its process number: bash reaps a job as soon as it ends, and from
# then on that number may be any process's. For a job number bash looks the
# process up with SIGCHLD blocked and passes over one it has reaped (jobs.c,
# kill_pid), so a job that ended before the stop is never signalled.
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
  local line pid
  while read -r line; do
    [[ $line =~ ^\[([0-9]+)\][-+\ ]+([0-9]+)\  ]] || continue
    [ -n "${running_jobs[${BASH_REMATCH[2]}]:-}" ] || continue
    # A number that names no job any more is refused, and 2> hides that line.
    kill -TERM "%${BASH_REMATCH[1]}" 2>/dev/null || true
  done < <(jobs -l)
  for pid in "${!running_jobs[@]}"; do job_wait "$pid" || true; done
}
