#!/bin/sh
# Runs a program that needs nothing of the system (no program interpreter, no library, no file) in
# a root folder that holds that program alone, and checks that it prints its line. The root is
# changed in a user namespace of its own, which needs no privileges. Where the check cannot prove
# anything it says why, with the exit status 77 that CTest counts as skipped: where user namespaces
# are refused (in a chroot, under some container or security policies), and behind an emulator,
# since qemu-user cannot run inside that root, and its own root for the program's files (-L)
# falls back to the host's files.
#
# usage: run_alone.sh PROGRAM EXPECTED_STDOUT_TEXT [EMULATOR...]
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
program=$1
expected_text=$2
shift 2
if [ $# -gt 0 ]; then
  echo "skipped: behind an emulator ($1), which would find the host's files for the program"
  exit 77
fi
if user_namespaces_refused; then
  echo "skipped: this system refuses a user namespace here: $refusal"
  exit 77
fi
make_scratch

mkdir "$scratch/root"
cp "$program" "$scratch/root/program" || fail "cannot copy $program"
sh "$(dirname "$0")/../run/program_cases.sh" no_arguments lf "$expected_text" -- \
  unshare --map-root-user --root="$scratch/root" /program
