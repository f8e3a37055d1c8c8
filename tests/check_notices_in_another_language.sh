#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Builds and packs the source in a folder of its own with the linker speaking French, as a builder
# in France would, in a fr_FR.UTF-8 locale made for the check, and checks those packages as every
# package is checked: their notices of others' code must be gathered from the program's link map
# all the same. Where the locale cannot be made (no locales package, whose sources localedef reads,
# or no French for ld), it says why and is skipped.
#
# usage: check_notices_in_another_language.sh FACTS_DIR   (a native Linux build's facts folder)
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
load_build_facts "$1"
make_scratch

mkdir "$scratch/locales"
if ! localedef -i fr_FR -f UTF-8 "$scratch/locales/fr_FR.UTF-8" >"$scratch/localedef.log" 2>&1 &&
  [[ ! -e $scratch/locales/fr_FR.UTF-8/LC_MESSAGES ]]; then
  echo "skipped: no French locale can be made here (Debian's locales holds its sources):" \
    "$(tail -n 1 "$scratch/localedef.log")"
  exit 77
fi
french=(env LOCPATH="$scratch/locales" LANGUAGE=fr LC_ALL=fr_FR.UTF-8)
# ld's usage line, "Usage : ...", with French typography's space before the colon.
usage=$("${french[@]}" ld --help 2>/dev/null)
if [[ ${usage%%$'\n'*} != "Usage"?":"* ]]; then
  echo "skipped: ld speaks no French here (Debian's binutils-common holds its translations)"
  exit 77
fi

build=$scratch/build
# Linked by ld.bfd whatever linker the builder's LDFLAGS name: its map is the one in French.
"${french[@]}" LDFLAGS="${LDFLAGS-} -fuse-ld=bfd" "$cmake" -S "$source_dir" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release \
  >"$build.log" 2>&1 || fail "configuring in French fails: $(cat "$build.log")"
"${french[@]}" "$cmake" --build "$build" >"$build.log" 2>&1 ||
  fail "the build in French fails: $(cat "$build.log")"
map=$build/portable/difference.map
head -n 1 "$map" | grep -q '^Membre' ||
  fail "ld wrote its map in another language: $(head -n 1 "$map")"
# Packed in French too, and checked as every package is, by tools that speak the check's language.
time=1767225600
packages=$scratch/packages
SOURCE_DATE_EPOCH=$time as_packer "${french[@]}" "$cpack" --config "$build/CPackConfig.cmake" \
  -B "$packages" >"$packages.log" 2>&1 || fail "packing in French fails: $(cat "$packages.log")"
bash "$tests/check_linux_packages.sh" "$build" "$packages" "$time" ||
  fail "the packages made in French fail their check"
echo "linked and packed in French: the packages hold every notice"
