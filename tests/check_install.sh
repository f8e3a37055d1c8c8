#!/bin/sh
# Installs the build tree into a fresh prefix and checks that the program landed in its bin
# folder as built.
#
# usage: check_install.sh CMAKE BUILD_DIR BUILT_PROGRAM
set -u
cmake=$1
build_dir=$2
built_program=$3

prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
installed="$prefix/bin/$(basename "$built_program")"
cmp -s "$installed" "$built_program" || {
  echo "FAIL: $installed is missing or differs from $built_program; installed: $(cd "$prefix" && find . -type f)" >&2
  exit 1
}
exit 0
