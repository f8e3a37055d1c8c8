#!/usr/bin/env bash
# Builds the commit twice with one configure preset: here, and in a fresh clone at a longer path
# with spaces and non-ASCII letters, some seconds apart, in different time zones and, for the
# second, under umask 077 and under faketime, which moves the clock as reproducibility tools do
# (through a preloaded library); and checks that both builds give the same bytes: the program, or
# with --pack every package and checksum file that cpack makes. Packing itself is done as a release
# is packed, with umask 022.
#
# usage: check_reproducible_build.sh PRESET PROGRAM_FILE_NAME   (run from the source folder)
#        check_reproducible_build.sh --pack PRESET
set -euo pipefail
# shellcheck source=lib.sh
. .ci/lib.sh
# shellcheck source=../facts/load_build_facts.sh
. facts/load_build_facts.sh
pack=false
kind=program
if [[ "$1" == --pack ]]; then
  pack=true
  kind=packages
  shift
fi
preset=$1

# Removes a build folder. Wine's server outlives the programs that it ran by some seconds, writing
# into the build folder's prefix: it is waited for first.
remove_build() {
  if [[ -f "$1/build_facts.sh" ]]; then
    (load_build_facts "$1" && if [[ -n "${wine_home:-}" ]]; then
      sh run/with_wine_prefix.sh "$wine_home" wineserver --wait
    fi)
  fi
  rm -rf "$1"
}

first=build/reproducible-$preset-$kind-first
other=$(mktemp -d)
second_source="$other/a second clone of the same commit/Übung ñ"
second=$second_source/build/reproducible-$preset-$kind-second-with-a-longer-path
trap 'remove_build "$second"; rm -rf "$other"' EXIT
git clone --quiet . "$second_source"

# build SOURCE_DIR BUILD_DIR ZONE [WRAPPER...]: builds (and packs) SOURCE_DIR into BUILD_DIR in the
# time zone ZONE, each step run by the command WRAPPER, if one is given.
build() {
  local source_dir=$1 build_dir=$2 zone=$3
  shift 3
  remove_build "$build_dir"
  "$@" cmake -S "$source_dir" --preset "$preset" -B "$build_dir" -DDIFFERENCE_BUILD_TESTS=OFF \
    >/dev/null
  if $pack; then
    "$@" cmake --build "$build_dir" >/dev/null
    (cd "$build_dir" && umask 022 && TZ=$zone "$@" cpack >/dev/null)
  else
    TZ=$zone "$@" cmake --build "$build_dir" --target difference >/dev/null
  fi
}
command -v faketime >/dev/null || fail "faketime not found: install Debian's faketime"
build . "$first" UTC0
# Two seconds apart at least, so that a time stamp taken at build time would show, even in a zip
# file, which keeps time to two seconds.
sleep 2
(umask 077 && build "$second_source" "$second" Asia/Kathmandu faketime +289days)

# The packages and checksum files that cpack made in a build folder, one a line.
packages_in() {
  (cd "$1" && find . -maxdepth 1 -type f \( -name '*.zip' -o -name '*.tar.gz' -o -name '*.deb' \
    -o -name '*.rpm' -o -name '*.sha256' \) | sed 's|^\./||' | sort)
}
if $pack; then
  files=$(packages_in "$first")
  [[ -n "$files" ]] || fail "cpack made no packages in $first"
  [[ "$files" == "$(packages_in "$second")" ]] || fail "the two $preset builds made different packages"
else
  files=$2
fi

for file in $files; do
  cmp "$first/$file" "$second/$file" || fail "the $preset builds differ in $file"
  echo "$preset: $file is byte-identical in both builds ($(sha256sum <"$first/$file" | cut -c1-16))"
done
remove_build "$first"
