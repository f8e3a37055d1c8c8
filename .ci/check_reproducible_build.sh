#!/usr/bin/env bash
# Builds twice from the same sources with one configure preset, in two build folders of different
# paths, some seconds apart and in different time zones, and checks that both builds give the same
# bytes: the program, or with --pack every package and checksum file that cpack makes.
#
# usage: check_reproducible_build.sh PRESET PROGRAM_FILE_NAME   (run from the source folder)
#        check_reproducible_build.sh --pack PRESET
set -euo pipefail
# shellcheck source=../tests/common.sh
. tests/common.sh
pack=false
if [ "$1" = --pack ]; then
  pack=true
  shift
fi
preset=$1

first=build/reproducible-$preset-first
second=build/reproducible-$preset-second-with-a-longer-path
for build_dir in "$first" "$second"; do
  # Two seconds apart at least, so that a time stamp taken at build time would show, even in a zip
  # file, which keeps time to two seconds.
  sleep 2
  case $build_dir in
    "$first") zone=UTC0 ;;
    *) zone=Asia/Kathmandu ;;
  esac
  rm -rf "$build_dir"
  cmake --preset "$preset" -B "$build_dir" -DDIFFERENCE_BUILD_TESTS=OFF >/dev/null
  if $pack; then
    cmake --build "$build_dir" >/dev/null
    (cd "$build_dir" && TZ=$zone cpack >/dev/null)
  else
    TZ=$zone cmake --build "$build_dir" --target difference >/dev/null
  fi
done

# The packages and checksum files that cpack made in a build folder, one a line.
packages_in() {
  (cd "$1" && find . -maxdepth 1 -type f \( -name '*.zip' -o -name '*.tar.gz' -o -name '*.deb' \
    -o -name '*.sha256' \) | sed 's|^\./||' | sort)
}
if $pack; then
  files=$(packages_in "$first")
  [ -n "$files" ] || fail "cpack made no packages in $first"
  [ "$files" = "$(packages_in "$second")" ] || fail "the two $preset builds made different packages"
else
  files=$2
fi

for file in $files; do
  cmp "$first/$file" "$second/$file" || fail "the $preset builds differ in $file"
  echo "$preset: $file is byte-identical in both builds ($(sha256sum <"$first/$file" | cut -c1-16))"
done
rm -rf "$first" "$second"
