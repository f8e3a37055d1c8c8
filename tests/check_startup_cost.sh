#!/bin/sh
# Counts with callgrind the instructions the program executes from start to exit and compares them
# with a C program of the same shape built by the same compiler: the program is to cost no more
# than the C runtime's own floor, within a small margin.
#
# usage: check_startup_cost.sh PERCENT_ALLOWED PROGRAM REFERENCE_PROGRAM
set -u
percent_allowed=$1
program=$2
reference=$3

# Both run alike with an empty environment: the dynamic loader's work depends on its size.
instructions() {
  env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

program_count=$(instructions "$program")
reference_count=$(instructions "$reference")
[ -n "$program_count" ] && [ -n "$reference_count" ] || {
  echo "FAIL: callgrind gave no count" >&2
  exit 1
}

echo "instructions: program $program_count, C reference $reference_count"
if [ $((program_count * 100)) -gt $((reference_count * (100 + percent_allowed))) ]; then
  echo "FAIL: more than $percent_allowed% over the reference" >&2
  exit 1
fi
exit 0
