#!/bin/sh
# Installs the build tree into a fresh prefix and checks that the program landed in its folder as
# built, with its documentation where the platform keeps it, and nothing else.
#
# usage: check_install.sh CMAKE BUILD_DIR BUILT_PROGRAM PROGRAM_DIR [DOCUMENT...]
#   PROGRAM_DIR and each DOCUMENT are relative to the prefix.
set -u
cmake=$1
build_dir=$2
built_program=$3
program_dir=$4
shift 4

prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $*; installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')" >&2
  exit 1
}

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
program=$program_dir/$(basename "$built_program")
cmp -s "$prefix/$program" "$built_program" ||
  fail "$program is missing or differs from $built_program"
for document in "$@"; do
  [ -s "$prefix/$document" ] || fail "$document is missing or empty"
done

installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
expected=$(for path in "$program" "$@"; do echo "$path" | sed 's|^\./||'; done | sort)
[ "$installed" = "$expected" ] || fail "wants exactly: $(echo $expected)"
exit 0
