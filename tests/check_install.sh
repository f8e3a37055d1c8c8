#!/bin/sh
# Installs the build tree into a fresh prefix and runs the installed program from there.
#
# usage: check_install.sh CMAKE BUILD_DIR
set -u
cmake=$1
build_dir=$2

prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
[ -x "$prefix/bin/difference" ] || {
  echo "FAIL: no executable at $prefix/bin/difference" >&2
  exit 1
}
output=$("$prefix/bin/difference") || exit 1
[ "$output" = 8 ] || {
  echo "FAIL: the installed program printed [$output]" >&2
  exit 1
}
exit 0
