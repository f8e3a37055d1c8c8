#!/bin/sh
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Counts with callgrind the instructions the program executes from start to exit and compares them
# with a C program of the same shape built by the same compiler: the program is to cost no more
# than the C runtime's own floor, within a small margin. Both have to run as they should, printing
# their line and exiting 0: the count of a crash measures nothing.
#
# usage: check_startup_cost.sh FACTS_DIR PERCENT_ALLOWED EXPECTED_STDOUT_TEXT PROGRAM
#          REFERENCE_PROGRAM
#   (FACTS_DIR: the folder of the build's facts, <build>/<config> under a generator of several)
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
percent_allowed=$2
expected_text=$3
measured_program=$4
reference=$5
[ -n "$valgrind" ] || fail "valgrind not found, which counts the instructions: install Debian's \
valgrind"

make_scratch

# Debug information is never loaded to run a program, and this valgrind cannot read every format
# of it, so both are measured stripped of it. Both run alike, with an empty environment, since the
# dynamic loader's work depends on its size.
instructions() {
  "$objcopy" --strip-debug "$1" "$scratch/measured" || return 1
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null --error-exitcode=125 \
    "$scratch/measured" 2>"$scratch/valgrind.log" >"$scratch/output"
  status=$?
  [ "$status" -eq 0 ] ||
    fail "$1 exits $status under callgrind: $(cat "$scratch/valgrind.log")"
  [ "$(cat "$scratch/output")" = "$expected_text" ] ||
    fail "$1 printed [$(cat "$scratch/output")] under callgrind"
  count=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$scratch/valgrind.log")
  [ -n "$count" ] || fail "callgrind gave no count for $1: $(cat "$scratch/valgrind.log")"
  echo "$count"
}

program_count=$(instructions "$measured_program") || exit 1
reference_count=$(instructions "$reference") || exit 1

echo "instructions: program $program_count, C reference $reference_count"
[ $((program_count * 100)) -le $((reference_count * (100 + percent_allowed))) ] ||
  fail "more than $percent_allowed% over the reference"
exit 0
