#!/bin/sh
# Builds the program twice from the same sources with one configure preset, in two build folders
# of different paths, and checks that both builds give the same bytes.
#
# usage: check_reproducible_build.sh PRESET PROGRAM_FILE_NAME   (run from the source folder)
set -eu
preset=$1
program=$2

first=build/reproducible-$preset-first
second=build/reproducible-$preset-second-with-a-longer-path
for build_dir in "$first" "$second"; do
  # A second apart at least, so that a time stamp taken at build time would show.
  sleep 1
  rm -rf "$build_dir"
  cmake --preset "$preset" -B "$build_dir" -DDIFFERENCE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build_dir" --target difference >/dev/null
done

if ! cmp "$first/$program" "$second/$program"; then
  echo "FAIL: the $preset builds differ" >&2
  exit 1
fi
echo "$preset: the two builds are byte-identical ($(sha256sum <"$first/$program" | cut -c1-16))"
rm -rf "$first" "$second"
