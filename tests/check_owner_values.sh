#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks the owner's values as packing reads them, with stand-ins that are no one's choice: each
# malformed one stops configuring, naming it; set, a build of its own packs every Linux package of
# this machine, which passes the package check and carries each value (the licence's field and text,
# the maintainer's address, the home page, the download location) where it belongs, in its fields,
# copyright and README, as the release's notes do; and no text says that no licence is chosen.
#
# usage: check_owner_values.sh FACTS_DIR   (a native Linux build's facts; its folder gets owner/)
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
load_build_facts "$1"
work=$build_dir/owner
rm -rf "$work"
mkdir -p "$work"
need dpkg-deb dpkg "the check of the owner's values uses"
need rpm rpm "the check of the owner's values uses"

licence=LicenseRef-Example
licence_text="Stand-in licence text, which grants nothing."
printf '%s\n' "$licence_text" >"$work/EXAMPLE-LICENCE"
address=faults@difference.invalid
homepage=https://difference.invalid/
downloads=https://difference.invalid/releases/

# configure FOLDER OPTION...: configures the source into FOLDER with the owner's OPTIONs.
configure() {
  local folder=$1
  shift
  "$cmake" -S "$source_dir" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" \
    >"$folder.log" 2>&1
}

# Each malformed value, and the variable that the refusal must name.
while IFS='|' read -r name options; do
  read -ra options <<<"$options"
  if configure "$work/$name" "${options[@]}"; then
    fail "configuring with ${options[*]} does not stop"
  fi
  grep -q "$name" "$work/$name.log" ||
    fail "configuring with ${options[*]} stops without naming $name: $(cat "$work/$name.log")"
done <<CASES
DIFFERENCE_CONTACT|-DDIFFERENCE_CONTACT=faults.difference.invalid
DIFFERENCE_LICENSE_FILE|-DDIFFERENCE_LICENSE=$licence
DIFFERENCE_LICENSE_FILE|-DDIFFERENCE_LICENSE=$licence -DDIFFERENCE_LICENSE_FILE=$work/missing
DIFFERENCE_LICENSE|-DDIFFERENCE_LICENSE_FILE=$work/EXAMPLE-LICENCE
DIFFERENCE_HOMEPAGE|-DDIFFERENCE_HOMEPAGE=difference.invalid
DIFFERENCE_DOWNLOAD_URL|-DDIFFERENCE_DOWNLOAD_URL=difference.invalid/releases
CASES

build=$work/build
configure "$build" -DDIFFERENCE_LICENSE="$licence" \
  -DDIFFERENCE_LICENSE_FILE="$work/EXAMPLE-LICENCE" -DDIFFERENCE_CONTACT="$address" \
  -DDIFFERENCE_HOMEPAGE="$homepage" -DDIFFERENCE_DOWNLOAD_URL="$downloads" ||
  fail "configuring with the stand-ins fails: $(cat "$build.log")"
"$cmake" --build "$build" >"$build.build.log" 2>&1 ||
  fail "the build fails: $(cat "$build.build.log")"
time=1234567890
packages=$work/packages
status=0
SOURCE_DATE_EPOCH=$time bash "$tests/check_linux_packages.sh" --pack "$build" "$packages" "$time" ||
  status=$?
((status == 0 || status == 77)) || fail "the packages of the stand-ins fail their check"
# The notes, of a stand-in commit, as the release makes them.
commit=0123456789abcdef0123456789abcdef01234567
"$cmake" -D time="$time" -D commit="$commit" -D tag="v$version" \
  -D notes="$work/RELEASE-NOTES.md" -D facts_dir="$build" \
  -P "$source_dir/release/release_notes.cmake" >"$work/notes.log" 2>&1 ||
  fail "the notes are not made: $(cat "$work/notes.log")"

# expect_in WHAT FILE TEXT...: FILE, WHAT of a package or the notes, holds each TEXT.
expect_in() {
  local what=$1 file=$2 text
  shift 2
  for text in "$@"; do
    grep -qF -- "$text" "$file" || fail "$what does not say [$text]: $(cat "$file")"
  done
  ! grep -qi 'no licence' "$file" || fail "$what says that no licence is chosen: $(cat "$file")"
}

make_scratch
tar -xzf "$packages/difference-$version-linux-$machine.tar.gz" -C "$scratch" ||
  fail "the tarball does not unpack"
docs=$scratch/difference-$version-linux-$machine/share/doc/difference
readme=("<$address>" "<$homepage>" "<$downloads>" "$licence")
expect_in "the tarball's README" "$docs/README.md" "${readme[@]}"
expect_in "the tarball's licence" "$docs/EXAMPLE-LICENCE" "$licence_text"

deb=$packages/difference_${version}_$debian_architecture.deb
dpkg-deb --field "$deb" Maintainer Homepage >"$scratch/deb-fields"
expect_in "the Debian package's fields" "$scratch/deb-fields" \
  "Maintainer: difference maintainers <$address>" "Homepage: $homepage"
dpkg-deb --extract "$deb" "$scratch/deb"
docs=$scratch/deb/usr/share/doc/difference
expect_in "the Debian package's README" "$docs/README.md" "${readme[@]}"
expect_in "the Debian package's copyright" "$docs/copyright" "License: $licence" \
  " $licence_text" "Upstream-Contact: difference maintainers <$address>" "Source: $downloads"

# From its folder: rpm takes a quote in a package's path for quoting.
rpm=difference-$version-1.$rpm_architecture.rpm
(cd "$packages" && HOME=$scratch rpm --query --package "./$rpm" \
  --queryformat 'License: %{LICENSE}\nURL: %{URL}\nPackager: %{PACKAGER}\n' &&
  HOME=$scratch rpm --query --package "./$rpm" --licensefiles) >"$scratch/rpm-fields"
expect_in "the RPM's header" "$scratch/rpm-fields" "License: $licence" "URL: $homepage" \
  "Packager: difference maintainers <$address>" /usr/share/doc/difference/EXAMPLE-LICENCE
mkdir "$scratch/rpm"
(cd "$scratch/rpm" && rpm2archive - <"$packages/$rpm" | tar -xzf -) ||
  fail "the RPM does not unpack"
docs=$scratch/rpm/usr/share/doc/difference
expect_in "the RPM's README" "$docs/README.md" "${readme[@]}"
expect_in "the RPM's copyright" "$docs/copyright" "License: $licence" " $licence_text"
expect_in "the RPM's licence" "$docs/EXAMPLE-LICENCE" "$licence_text"

expect_in "the notes" "$work/RELEASE-NOTES.md" "$licence" "<$address>" "<$homepage>" \
  "<$downloads>" "Made from the commit $commit, tagged \`v$version\`."
echo "the stand-ins reach every package and the notes, and each malformed one is refused"
exit "$status"
