#!/bin/sh
# Installs a build folder into a fresh prefix and checks that the program landed in its folder as
# built, with its documentation where the platform keeps it, and nothing else.
#
# usage: check_install.sh BUILD_DIR PROGRAM_DIR [DOCUMENT...]
#   PROGRAM_DIR and each DOCUMENT are relative to the prefix.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
program_dir=$2
shift 2

make_scratch
prefix=$scratch/prefix
fail_installed() {
  fail "$*; installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
}

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
installed_program=$program_dir/$(basename "$program")
cmp -s "$prefix/$installed_program" "$program" ||
  fail_installed "$installed_program is missing or differs from $program"
for document in "$@"; do
  [ -s "$prefix/$document" ] || fail_installed "$document is missing or empty"
done

installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
expected=$(for path in "$installed_program" "$@"; do echo "$path" | sed 's|^\./||'; done | sort)
[ "$installed" = "$expected" ] || fail_installed "wants exactly: $(echo "$expected" | tr '\n' ' ')"
exit 0
