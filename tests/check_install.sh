#!/bin/sh
# Installs the build tree into a fresh prefix and checks that the program landed in its folder as
# built, with its documentation where the platform keeps it, and nothing else.
#
# usage: check_install.sh CMAKE BUILD_DIR BUILT_PROGRAM PROGRAM_DIR [DOCUMENT...]
#   PROGRAM_DIR and each DOCUMENT are relative to the prefix.
set -u
. "$(dirname "$0")/common.sh"
cmake=$1
build_dir=$2
built_program=$3
program_dir=$4
shift 4

make_scratch
prefix=$scratch/prefix
fail_installed() {
  fail "$*; installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
}

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
program=$program_dir/$(basename "$built_program")
cmp -s "$prefix/$program" "$built_program" ||
  fail_installed "$program is missing or differs from $built_program"
for document in "$@"; do
  [ -s "$prefix/$document" ] || fail_installed "$document is missing or empty"
done

installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
expected=$(for path in "$program" "$@"; do echo "$path" | sed 's|^\./||'; done | sort)
[ "$installed" = "$expected" ] || fail_installed "wants exactly: $(echo $expected)"
exit 0
