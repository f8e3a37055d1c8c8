#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks that release/make_release.sh makes the release folder RELEASE_DIR again to the same bytes,
# every file, from a fresh clone of the commit at a longer path with spaces, a quote and non-ASCII
# letters, later, in another time zone, under faketime and umask 077 (the release packs with 022
# anyway), with options for the compressors in the environment that would change their output.
# usage: check_reproducible_release.sh RELEASE_DIR   (from the source folder, and relative to it)
set -euo pipefail
# shellcheck source=lib.sh
. .ci/lib.sh
first=${1%/}
[[ $first != /* ]] || fail "name the release folder relative to the source folder, not $first"
[[ -f $first/SHA256SUMS ]] || fail "no $first/SHA256SUMS: make the release first"
need faketime faketime "moves the clock"

# The clone is in build/, on the first release's file system, whose folder sizes Installed-Size
# counts; Wine's server, which outlives its programs writing into its prefix, is awaited at the end.
mkdir -p build
other=$(mktemp -d "$PWD/build/second-clone.XXXXXX")
second_source="$other/the same commit's second clone/Übung ñ"
remove_clone() {
  local facts
  for facts in "$second_source"/build/*/build_facts.sh; do
    [[ -f $facts ]] || continue
    (load_build_facts "${facts%/build_facts.sh}" && [[ -n ${wine_home:-} ]] &&
      sh run/wine.sh run "$wine_home" "$wine_server" --wait) || true
  done
  rm -rf "$other"
}
trap remove_clone EXIT
git clone --quiet . "$second_source"

# The clock alone is moved: libfaketime would shift the file times that stat gives too, in which
# rpm --verify, checking the installed RPM, would see every file's time changed.
(umask 077 && cd "$second_source" &&
  env TZ=Asia/Kathmandu GZIP=--rsyncable NO_FAKE_STAT=1 faketime +289days \
    bash release/make_release.sh "$first") ||
  fail "the clone's release failed (its logs: $second_source/build/logs/release)"

files_in() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}
files=$(files_in "$first")
[[ "$files" == "$(files_in "$second_source/$first")" ]] ||
  fail "the clone's release holds other files than $first"
while IFS= read -r file; do
  cmp "$first/$file" "$second_source/$first/$file" || fail "the clone's $file differs"
  echo "$file is byte-identical from both ($(sha256sum <"$first/$file" | cut -c1-16))"
done <<<"$files"
