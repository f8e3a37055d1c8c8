#!/bin/sh
# Runs a program that needs nothing of the system (no program interpreter, no library, no file) in
# a root folder that holds that program alone, and checks that it prints its line. The root is
# changed in a user namespace of its own, which needs no privileges; where user namespaces are
# refused (in a chroot, under some container or security policies), the check cannot run, and
# says so with the exit status 77 that CTest counts as skipped. Behind an emulator (qemu-user),
# which cannot run inside that root itself, the program is run with the emulator's root for the
# program's files (-L) set to that folder instead.
#
# usage: run_alone.sh PROGRAM EXPECTED_STDOUT_TEXT [EMULATOR...]
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
program=$1
expected_text=$2
shift 2
make_scratch

mkdir "$scratch/root"
cp "$program" "$scratch/root/program" || fail "cannot copy $program"
run_program="$(dirname "$0")/run_program.sh"
if [ $# -eq 0 ]; then
  if ! refusal=$(unshare --map-root-user true 2>&1); then
    echo "skipped: this system refuses a user namespace here: $refusal"
    exit 77
  fi
  sh "$run_program" no_arguments lf "$expected_text" -- \
    unshare --map-root-user --root="$scratch/root" /program
else
  sh "$run_program" no_arguments lf "$expected_text" -- \
    "$@" -L "$scratch/root" "$scratch/root/program"
fi
