#!/usr/bin/env bash
# Runs a job of a run as the leader of a session of its own, and ends every process of that
# session, whatever it is running, when the run ends: the run stops it with TERM, and where the run
# dies first, even by KILL, the kernel sends TERM for it (setpriv --pdeathsig), so that nothing of
# the run goes on writing into its build folders. What the job's command leaves running when it
# ends goes too. The session, not the process group: timeout, which the program's cases run under,
# puts itself in a group of its own. Wine's server and services leave it for sessions of their
# own, and end with their users (run/wine.sh).
#
# usage: setsid setpriv --pdeathsig TERM bash tied_job.sh RUN_PID COMMAND...
set -u

# end_session: kills every process of this session but this shell, read from /proc, since a
# minimal system has no pkill.
end_session() {
  local stat line fields pid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    # After the command's name, which may hold spaces: state, parent, group, session.
    read -ra fields <<<"${line##*) }"
    pid=${stat//[^0-9]/}
    [[ ${fields[3]} != "$$" || $pid == "$$" ]] || kill -KILL "$pid" 2>/dev/null
  done
}
trap 'end_session; kill -KILL "$$"' TERM HUP INT
# A run that died before the tie was made sends nothing: its job is left with another parent.
[[ $PPID == "$1" ]] || { end_session; kill -KILL "$$"; }
shift
# In the background, so that the trap is not held back until the command ends, and with INT at its
# default, which a shell without job control hands its background commands ignored.
env --default-signal=INT "$@" &
wait "$!"
status=$?
end_session
exit "$status"
