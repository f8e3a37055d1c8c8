#!/usr/bin/env bash
# Checks that the packages that a package workflow made here, in PACKAGE_DIR, are made again to the
# same bytes from a fresh clone of the commit at a longer path with spaces and non-ASCII letters,
# later, in another time zone, under umask 077 and under faketime, which moves the clock as
# reproducibility tools do (through a preloaded library): every package and checksum file. The
# clone is configured with CONFIGURE_PRESET, built, and packed with PACKAGE_PRESET as a release is
# packed, with umask 022.
#
# usage: check_reproducible_build.sh CONFIGURE_PRESET PACKAGE_PRESET PACKAGE_DIR
#   (run from the source folder, once the workflow of PACKAGE_PRESET has packed into PACKAGE_DIR,
#   the package preset's folder, named from the source folder)
set -euo pipefail
# shellcheck source=lib.sh
. .ci/lib.sh
# shellcheck source=../facts/load_build_facts.sh
. facts/load_build_facts.sh
configure_preset=$1
package_preset=$2
first=$3
[[ -d $first ]] || fail "no $first: run the workflow $package_preset first"
command -v faketime >/dev/null || fail "faketime not found: install Debian's faketime"

# Removes the clone. Wine's server outlives the programs that it ran by some seconds, writing into
# the build folder's prefix: it is waited for first.
other=$(mktemp -d)
second_source="$other/a second clone of the same commit/Übung ñ"
second_build=$second_source/build/$configure_preset
remove_clone() {
  if [[ -f "$second_build/build_facts.sh" ]]; then
    (load_build_facts "$second_build" && if [[ -n "${wine_home:-}" ]]; then
      sh run/with_wine_prefix.sh "$wine_home" "$wine_server" --wait
    fi)
  fi
  rm -rf "$other"
}
trap remove_clone EXIT
git clone --quiet . "$second_source"

# Every step under faketime, in another time zone; all but the packing under umask 077.
later=(env TZ=Asia/Kathmandu faketime +289days)
(umask 077 && cd "$second_source" &&
  "${later[@]}" cmake --preset "$configure_preset" >/dev/null &&
  "${later[@]}" cmake --build --preset "$configure_preset" >/dev/null)
(umask 022 && cd "$second_source" && "${later[@]}" cpack --preset "$package_preset" >/dev/null)

# Every file that cpack made in a folder, whatever its kind of package, one a line.
packages_in() {
  (cd "$1" && find . -maxdepth 1 -type f | sed 's|^\./||' | sort)
}
files=$(packages_in "$first")
[[ -n "$files" ]] || fail "no packages in $first"
[[ "$files" == "$(packages_in "$second_source/$first")" ]] ||
  fail "the clone packed other packages than $first holds"
for file in $files; do
  cmp "$first/$file" "$second_source/$first/$file" || fail "the clone's $file differs"
  echo "$package_preset: $file is byte-identical from both ($(sha256sum <"$first/$file" | cut -c1-16))"
done
