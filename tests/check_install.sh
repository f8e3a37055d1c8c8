#!/bin/sh
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Installs a configuration of a build into a fresh prefix and checks that its program landed where
# the test is told, as built, with the documents that it is told of, and nothing else.
#
# usage: check_install.sh FACTS_DIR PROGRAM_PATH [DOCUMENT...]
#   FACTS_DIR: the folder of the configuration's build facts; PROGRAM_PATH and each DOCUMENT:
#   where installing must put them, relative to the prefix.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
installed_program=$2
shift 2
expected=$(for path in "$installed_program" "$@"; do echo "$path"; done | sort)

make_scratch
prefix=$scratch/prefix
fail_installed() {
  fail "$*; installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
}

# A build of several configurations installs the one named.
"$cmake" --install "$build_dir" --prefix "$prefix" ${config:+--config "$config"} >/dev/null ||
  exit 1
cmp -s "$prefix/$installed_program" "$program" ||
  fail_installed "$installed_program is missing or differs from $program"
for document in "$@"; do
  [ -s "$prefix/$document" ] || fail_installed "$document is missing or empty"
done

installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail_installed "wants exactly: $(echo "$expected" | tr '\n' ' ')"
exit 0
