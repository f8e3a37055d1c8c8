#!/usr/bin/env bash
# Runs a job of a run as the leader of a process group of its own, and ends the whole group,
# whatever it is running, when the run ends: the run stops it with TERM, and where the run dies
# first, even by KILL, the kernel sends TERM for it (setpriv --pdeathsig), so that nothing of the
# run goes on writing into its build folders.
#
# usage: setsid setpriv --pdeathsig TERM bash tied_job.sh RUN_PID COMMAND...
set -u
trap 'kill -KILL 0' TERM HUP INT
# A run that died before the tie was made sends nothing: its job is left with another parent.
[[ $PPID == "$1" ]] || kill -KILL 0
shift
# In the background, so that the trap is not held back until the command ends.
"$@" &
wait "$!"
