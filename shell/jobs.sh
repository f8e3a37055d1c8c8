# Sourced by the scripts that run jobs beside each other (.ci/run, the release). Each job is a
# command in a session of its own, tied to the run (tied_job.sh), and logged to a file.
# shellcheck shell=bash

job_pids=() job_names=() job_logs=()

# start_job NAME LOG COMMAND...: starts COMMAND, with no input and its output in LOG, as the job
# NAME. The run's lock (file descriptor 9) stays open in it, so that the lock is held while
# anything of the run lives; the descriptors 3 to 8 that the runs use are closed. With job control
# off, as in any script, setsid starts the session unforked, so that $! is the job's leader.
start_job() {
  local name=$1 log=$2
  shift 2
  [[ $- != *m* ]] || fail "start_job needs job control off (set +m)"
  setsid setpriv --pdeathsig TERM bash "$(dirname "${BASH_SOURCE[0]}")/tied_job.sh" "$$" "$@" \
    </dev/null >"$log" 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- &
  job_pids+=($!)
  job_names+=("$name")
  job_logs+=("$log")
}

# wait_for_jobs FIRST: waits for the jobs from the FIRST started (0) on; names each that fails,
# with the end of its log, in failed_jobs, and fails if any did.
wait_for_jobs() {
  local first=$1 index
  failed_jobs=()
  for index in "${!job_pids[@]}"; do
    ((index >= first)) || continue
    if ! wait "${job_pids[$index]}"; then
      echo "-- failed: ${job_names[$index]} (log: ${job_logs[$index]})" >&2
      tail -n 60 "${job_logs[$index]}" >&2
      failed_jobs+=("${job_names[$index]}")
    fi
    unset "job_pids[$index]" "job_names[$index]" "job_logs[$index]"
  done
  ((${#failed_jobs[@]} == 0))
}

# stop_jobs: ends every job still running, with all of its session, for a run that ends first, and
# waits for them, saying nothing of the signal that ended them.
stop_jobs() {
  ((${#job_pids[@]})) || return 0
  kill -- "${job_pids[@]/#/-}" 2>/dev/null || true
  wait "${job_pids[@]}" 2>/dev/null || true
}
