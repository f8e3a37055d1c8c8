#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks the Linux packages that cpack made from a build folder, those that its machine gets: their
# checksum files; a tarball with one top folder named for the project's version and machine, in
# the install layout, with the portable program and the notices of the code of others in it, as
# its link map records it; a Debian package with its control fields, its
# files under /usr, the program that links the system's C library, and a copyright file and a
# changelog of Debian's formats; an RPM with its header, the same files, and its changelog, which
# installs into a root of its own, verifies and erases. All are owned by root, with fixed modes and
# the time stamp TIME (seconds since the epoch); their programs are stripped and have the linkage
# their package promises, and their manual page is the one that the build made (which a test of its
# own lints). That each program passes every case of run/program_cases.sh's table, cpack checked
# before it kept the package.
#
# usage: check_linux_packages.sh [--pack] FACTS_DIR PACKAGE_DIR TIME
#   FACTS_DIR: the folder of the build's facts: the build folder, or its configuration's folder in a
#   build of several
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
# shellcheck source=packages_to_check.sh
. "$tests/packages_to_check.sh"
time=$1

for tool in $package_check_tools; do
  need "${tool%=*}" "${tool#*=}" "the package check uses"
done
stamp=$(TZ=UTC0 date -d "@$time" '+%Y-%m-%d %H:%M:%S') || fail "no time: [$time]"
stamp_to_the_minute=${stamp%:*}
release_date=${stamp% *}
# The licence's text, beside the README in each package but the Debian one, once there is one.
licence_name=""
[[ -z $licence_file ]] || licence_name=$(basename "$licence_file")
manual_page=$build_dir/doc/difference.1.gz
make_scratch

# check_program PROGRAM LINKAGE_OPTION...: a program as packaged is stripped and linked as its
# package promises. (cpack ran it through every case of run/program_cases.sh's table before it
# kept the package.)
check_program() {
  local program_to_check=$1
  shift
  bash "$tests/check_elf_linkage.sh" "$facts_dir" "$program_to_check" "$@" --stripped || exit 1
}

# expect_same PACKAGE FILE ORIGINAL: the file that PACKAGE holds is the build's or source's own.
expect_same() {
  cmp -s "$2" "$3" || fail "$1 holds another $(basename "$3") than $3"
}

# expect_entries PACKAGE EXPECTED FOUND: the entries of a package's listing, in path order.
expect_entries() {
  diff "$2" "$3" >"$scratch/diff" ||
    fail "$1 holds other entries than expected (- expected, + found):
$(cat "$scratch/diff")"
}

# expect_fields PACKAGE FOUND EXPECTED...: each EXPECTED, as NAME=VALUE, against the line
# "NAME=VALUE" of FOUND; a VALUE that starts with ~ is an extended regular expression.
expect_fields() {
  local package=$1 found=$2 expected name value line
  shift 2
  for expected in "$@"; do
    name=${expected%%=*}
    value=${expected#*=}
    line=$(grep -m 1 "^$name=" <<<"$found") || fail "$package has no $name"
    if [[ $value == "~"* ]]; then
      grep -Eqx "$name=${value#"~"}" <<<"$line" || fail "$package: $line, expected $name $value"
    else
      [[ $line == "$name=$value" ]] || fail "$package: $line, expected $name=$value"
    fi
  done
}

# install_layout: the entries that installing puts below the prefix, in path order (the C
# locale's, in which the packages' entries are sorted, whatever the caller's), each as its mode and
# its path (the prefix itself has none).
install_layout() {
  cat <<LIST
drwxr-xr-x
drwxr-xr-x bin/
-rwxr-xr-x bin/difference
drwxr-xr-x share/
drwxr-xr-x share/doc/
drwxr-xr-x share/doc/difference/
-rw-r--r-- share/doc/difference/README.md
drwxr-xr-x share/man/
drwxr-xr-x share/man/man1/
-rw-r--r-- share/man/man1/difference.1.gz
LIST
}

# expect_copyright PACKAGE FILE: FILE is the build's copyright file, with lines added to its
# header's comment (its first line, which ends the header), which check_notices reads, and its
# licence is the build's.
expect_copyright() {
  local own=$build_dir/doc/copyright header
  header=$(grep -n -m 1 '^Comment: ' "$own" | cut -d: -f1) || fail "$own has no Comment"
  [[ $(head -n "$header" "$2") == "$(head -n "$header" "$own")" &&
    $(tail -n +"$((header + 1))" "$own") == \
    "$(tail -n "$(($(wc -l <"$own") - header))" "$2")" ]] ||
    fail "$1: its copyright is not the build's with others' code named in its header:
$(diff "$own" "$2")"
  grep -qx "License: $licence_field" "$2" ||
    fail "$1: its copyright's licence is not $licence_field"
}

# expect_readme PACKAGE FILE: FILE, the package's README, names the package's version and its
# release date, the day of its time stamp, in a line under its title, and keeps nothing that holds
# only for the source; every package of the build holds the same.
readme_seen=""
expect_readme() {
  local line="This README came with difference $version, released on $release_date." found
  grep -qF "$line" "$2" || fail "$1: its README does not say [$line]: $(head -n 5 "$2")"
  found=$(grep -nE '<version>|None is published yet' "$2") &&
    fail "$1: its README says what holds only for the source: $found"
  if [[ -z $readme_seen ]]; then
    readme_seen=$2
  else
    cmp -s "$readme_seen" "$2" || fail "$1 holds another README than the build's other packages"
  fi
}

# The packages whose code every Linux program holds: the C library's start files (and in the
# portable program the library), the package that the build took them from, and GCC's runtime,
# natively or from Debian's cross packages; and what each file is under, as their sources say: the
# library under the LGPL 2.1 or later, with parts under permissive licences; the start files too,
# most with glibc's exception for them; GCC's runtime under the GPL 3 or later with the GCC Runtime
# Library Exception.
linux_notices=(--package "$c_library_package"
  --package 'libgcc-[0-9]+-dev(-[a-z0-9]+-cross)?'
  --under '(/usr)?/(lib/[^/]+|[^/]+/lib)/([gMrS]?crt1|crt[in])\.o' \
  "LGPL-2\.1-or-later, most with glibc's exception .*"
  --under '/usr/lib/gcc(-cross)?/.*/(crt(begin|end)[ST]?\.o|crt[in]\.o|libgcc(_eh)?\.a)'
  'GPL-3\.0-or-later WITH GCC-exception-3\.1 \(the GCC Runtime Library Exception\)')
# The library itself, in the portable program.
c_library_notice=(--under '(/usr)?/(lib/[^/]+|[^/]+/lib)/libc\.a'
  'LGPL-2\.1-or-later, with parts under licences whose notices .*')
# The licences that those name, whose texts a tarball and an RPM carry.
linux_licences=(GPL-3 LGPL-2.1)
# Where the C library's copyright file is machine-readable (Debian 13's, not 12's), the licence that
# it gives most of its files, as SPDX names it, in the bills of materials.
linux_bill_licences=('libc6-dev(-[a-z0-9]+-cross)?=id:LGPL-2.1-or-later')

# rpm_query RPM ARGUMENT...: rpm --query of the package RPM of the package folder, with a home of
# the check's own, so that rpm neither reads nor writes the user's.
rpm_query() {
  # From the package's folder: rpm takes a quote in a package's path for quoting.
  (cd "$package_dir" && HOME=$scratch rpm --query --package "./$1" "${@:2}")
}

# rpm_in_root ARGUMENT...: rpm on check_rpm's root, as its root (its root and as_root), from the
# package folder too.
rpm_in_root() {
  (cd "$package_dir" && HOME=$scratch "${as_root[@]}" rpm --root "$root" "$@")
}

# The synopsis, a noun phrase: in lower case for Debian, capitalised as an RPM's summary.
synopsis="console program that prints the difference of 20 and 12"
summary="Console program that prints the difference of 20 and 12"

# check_portable_tarball FAMILY EXTENSION COMPRESSOR: FAMILY's tarball of the portable program, its
# file's name ending in EXTENSION, compressed by COMPRESSOR, in one folder of its name but that.
check_portable_tarball() {
  local file=package_file_$1
  local tarball=${!file} top=${!file%"$2"} unpacked notices docs
  local tar=(tar --use-compress-program="$3")
  [[ $tarball == *"$2" ]] || fail "the $1 package $tarball does not end in $2"
  expect_package "$tarball"
  TZ=UTC0 "${tar[@]}" -tvf "$package_dir/$tarball" --numeric-owner --full-time \
    >"$scratch/listing" || fail "cannot list $tarball as $3 compressed it"
  # mode owner date time name
  awk '{ print $1, $2, $4, $5, $6 }' "$scratch/listing" | LC_ALL=C sort -k5 >"$scratch/entries"
  # The install layout, with the notices of the portable program's link map beside the README:
  # NOTICES, each package's copyright file, and the licences' texts, which other systems lack.
  notices=$(expected_notices "$portable_program.map" '' --copies "${linux_licences[@]}") || return
  # shellcheck disable=SC2086 # one notice a word
  { install_layout && printf -- '-rw-r--r-- share/doc/difference/%s\n' $notices $licence_name &&
    ! grep -q / <<<"$notices" || echo "drwxr-xr-x share/doc/difference/common-licenses/"; } |
    while read -r mode path; do
      echo "$mode 0/0 $stamp $top/$path"
    done | LC_ALL=C sort -k5 >"$scratch/expected"
  expect_entries "$tarball" "$scratch/expected" "$scratch/entries"
  unpacked=$scratch/$1
  mkdir "$unpacked"
  "${tar[@]}" -xf "$package_dir/$tarball" -C "$unpacked" || fail "cannot unpack $tarball"
  # The C library is in the portable program, and its licence with it.
  docs=$unpacked/$top/share/doc/difference
  check_notices "$tarball" "$docs" "$portable_program.map" "$docs/NOTICES" "$notices" \
    "${linux_notices[@]}" "${c_library_notice[@]}" \
    --licences "$(licence_list "${linux_licences[@]}")" || return
  check_bill "$tarball" "$portable_program.map" "$docs/NOTICES" \
    "pkg:generic/difference@$version?file_name=$tarball" "${linux_bill_licences[@]}"
  check_program "$unpacked/$top/bin/difference" --linkage="$portable_linkage"
  expect_same "$tarball" "$unpacked/$top/share/man/man1/difference.1.gz" "$manual_page"
  expect_readme "$tarball" "$unpacked/$top/share/doc/difference/README.md"
  [[ -z $licence_name ]] || expect_same "$tarball" \
    "$unpacked/$top/share/doc/difference/$licence_name" "$licence_file"
  echo "$tarball: checked"
}
check_tarball() { check_portable_tarball tarball .tar.gz gzip; }

check_deb() {
  local deb=$package_file_deb fields docs changelog notices purl
  expect_package "$deb"
  fields=$(for name in Package Version Architecture Multi-Arch Section Priority Maintainer Depends \
    Homepage; do
    echo "$name=$(dpkg-deb --field "$package_dir/$deb" "$name")"
  done)
  expect_fields "$deb" "$fields" Package=difference Version="$version" \
    Architecture="$debian_architecture" Multi-Arch=foreign Section=utils Priority=optional \
    Maintainer="$maintainer" Depends='~libc6( \(>= [0-9.]+\))?' Homepage="$homepage"
  dpkg-deb --field "$package_dir/$deb" Description >"$scratch/description"
  [[ $(head -n 1 "$scratch/description") == "$synopsis" ]] ||
    fail "$deb: the short description is [$(head -n 1 "$scratch/description")]"
  [[ $(sed -n '2p' "$scratch/description") == " "[^\ ]* ]] ||
    fail "$deb: no long description: [$(cat "$scratch/description")]"

  TZ=UTC0 dpkg-deb --contents "$package_dir/$deb" | awk '{ print $1, $2, $4, $5, $6 }' |
    LC_ALL=C sort -k5 >"$scratch/deb-entries"
  # The install layout, and the Debian package's own documents beside the README: its copyright
  # names others' code, whose copyright files and licences Debian's own packages hold: no file
  # of notices besides.
  notices=$(expected_notices "$program.map" '') || return
  { install_layout && printf '%s\n' "-rw-r--r-- share/doc/difference/changelog.gz" \
    "-rw-r--r-- share/doc/difference/copyright"; } | while read -r mode path; do
    echo "$mode root/root $stamp_to_the_minute ./usr/$path"
  done | LC_ALL=C sort -k5 >"$scratch/deb-expected"
  expect_entries "$deb" "$scratch/deb-expected" "$scratch/deb-entries"
  dpkg-deb --extract "$package_dir/$deb" "$scratch/deb" || fail "cannot unpack $deb"
  docs=$scratch/deb/usr/share/doc/difference
  check_program "$scratch/deb/usr/bin/difference" --linkage=dynamic --fortified
  expect_same "$deb" "$scratch/deb/usr/share/man/man1/difference.1.gz" "$manual_page"
  expect_readme "$deb" "$docs/README.md"
  expect_copyright "$deb" "$docs/copyright"
  check_notices "$deb" "$docs" "$program.map" "$docs/copyright" "$notices" "${linux_notices[@]}" \
    --licences "$(licence_list "${linux_licences[@]}")" || return
  purl="pkg:deb/difference/difference@$version?arch=$debian_architecture"
  check_bill "$deb" "$program.map" "$docs/copyright" \
    "$purl&distro=$system_distro&file_name=$deb" "${linux_bill_licences[@]}"

  # The changelog: Debian's format, its newest entry for this version, by the package's maintainer,
  # dated with the package's time stamp.
  gzip -dc "$docs/changelog.gz" >"$scratch/changelog" || fail "$deb: changelog.gz does not unpack"
  changelog=$(for name in Version Maintainer Timestamp; do
    echo "$name=$(dpkg-parsechangelog --file "$scratch/changelog" --show-field "$name" 2>&1)"
  done)
  expect_fields "$deb's changelog" "$changelog" Version="$version" Maintainer="$maintainer" \
    Timestamp="$time"
  ! grep -q '`' "$scratch/changelog" || fail "$deb: the changelog holds Markdown's marks"
  echo "$deb: checked"
}

# The RPM: its header, its files, and installed into a root of its own (rpm's database there, and
# a home of the check's own, so that neither the machine's database nor ~/.rpmdb is touched),
# verified and erased again. Newer rpm (Debian 13's) changes root to install, which an
# ordinary user may do only in a user namespace; where those are refused, the RPM is checked but
# for installing it, and the function returns 77.
check_rpm() {
  local rpm=$package_file_rpm header packager requires others changelog
  local mtimes notices licence_files
  expect_package "$rpm"
  # Its licence files, which rpm --excludedocs installs too: its copyright, the licences' texts
  # that it refers to beside it, which RPM systems lack, and the owner's licence, once chosen. The
  # texts follow from the notices, which a map that the check cannot read leaves unchecked.
  linked_files "$program.map" >/dev/null || return
  notices=$(expected_notices "$program.map" '' "${linux_licences[@]}") || return
  # shellcheck disable=SC2086 # one notice a word
  licence_files=$(printf '/usr/share/doc/difference/%s\n' copyright $notices $licence_name |
    LC_ALL=C sort)
  header=$(rpm_query "$rpm" --queryformat \
    'NAME=%{NAME}\nVERSION=%{VERSION}\nRELEASE=%{RELEASE}\nARCH=%{ARCH}\nBUILDTIME=%{BUILDTIME}
BUILDHOST=%{BUILDHOST}\nSUMMARY=%{SUMMARY}\nLICENSE=%{LICENSE}\nGROUP=%{GROUP}\nVENDOR=%{VENDOR}
PACKAGER=%{PACKAGER}\nURL=%{URL}\n' &&
    echo "LICENSEFILES=$(rpm_query "$rpm" --licensefiles |
      tr '\n' ' ')") || fail "rpm cannot read $rpm"
  expect_fields "$rpm" "$header" NAME=difference VERSION="$version" RELEASE=1 \
    ARCH="$rpm_architecture" BUILDTIME="$time" BUILDHOST=reproducible SUMMARY="$summary" \
    LICENSE="$licence_field" GROUP=Unspecified VENDOR='~[^|]+' PACKAGER="$maintainer" \
    URL="${homepage:-(none)}" LICENSEFILES="$(tr '\n' ' ' <<<"$licence_files")"
  packager=$(rpm_query "$rpm" --queryformat '%{PACKAGER}')
  # rpmbuild's own Requires: the C library and the loader's hash style, nothing typed by hand.
  requires=$(rpm_query "$rpm" --requires) ||
    fail "$rpm: no Requires"
  others=$(grep -Evx 'rpmlib\(.*|rtld\(GNU_HASH\)|libc\.so\.6(\(.*)?' <<<"$requires" || true)
  [[ -z $others ]] || fail "$rpm requires more than the C library: $others"
  grep -q '^libc\.so\.6(GLIBC_' <<<"$requires" || fail "$rpm does not require the C library"
  changelog=$(rpm_query "$rpm" --changelog)
  [[ $(head -n 1 <<<"$changelog") == \
    "* $(TZ=UTC0 date -d "@$time" '+%a %b %d %Y') $packager - $version-1" ]] ||
    fail "$rpm: its newest changelog entry is [$(head -n 1 <<<"$changelog")]"
  ! grep -q '`' <<<"$changelog" || fail "$rpm: the changelog holds Markdown's marks"
  TZ=UTC0 rpm_query "$rpm" --list --verbose |
    awk '{ print $1, $3, $4, $9 }' | LC_ALL=C sort -k4 >"$scratch/rpm-entries"
  # shellcheck disable=SC2086 # one notice a word
  { cat <<LIST && printf -- '-rw-r--r-- root root /usr/share/doc/difference/%s\n' $notices \
    $licence_name &&
-rwxr-xr-x root root /usr/bin/difference
drwxr-xr-x root root /usr/share/doc/difference
-rw-r--r-- root root /usr/share/doc/difference/README.md
-rw-r--r-- root root /usr/share/doc/difference/copyright
-rw-r--r-- root root /usr/share/man/man1/difference.1.gz
LIST
    ! grep -q / <<<"$notices" ||
      echo "drwxr-xr-x root root /usr/share/doc/difference/common-licenses"
  } | LC_ALL=C sort -k4 >"$scratch/rpm-expected"
  expect_entries "$rpm" "$scratch/rpm-expected" "$scratch/rpm-entries"
  mtimes=$(rpm_query "$rpm" \
    --queryformat '[%{FILEMTIMES}\n]') || fail "$rpm: no file times"
  ! grep -qvx "$time" <<<"$mtimes" ||
    fail "$rpm: files with other times than $time: $(tr '\n' ' ' <<<"$mtimes")"

  local as_root=() refusal root=$scratch/rpm-root before docs
  if (($(id -u) != 0)); then
    if user_namespaces_refused; then
      echo "$rpm: checked, but for installing it: this system refuses a user namespace here:" \
        "$refusal"
      return 77
    fi
    as_root=(unshare --map-root-user)
  fi
  # The folders that every system has, which the package does not own.
  mkdir -p "$root/usr/bin" "$root/usr/share/doc" "$root/usr/share/man/man1"
  rpm_in_root --initdb ||
    fail "rpm cannot make a database in $root"
  before=$(root_state "$root")
  # The root has no C library, and may be of another machine than this one. Installed without
  # documents, it keeps its licence files, so that its copyright refers to none that is gone.
  rpm_in_root --install --nodeps --ignorearch \
    --excludedocs "./$rpm" || fail "$rpm does not install without documents"
  [[ $(cd "$root" && find usr/share/doc -type f -printf '/%p\n' | LC_ALL=C sort) == \
    "$licence_files" ]] || fail "$rpm, installed without documents, holds other files than its" \
    "licence files: $(cd "$root" && find usr/share/doc -type f)"
  rpm_in_root --erase --nodeps difference ||
    fail "$rpm does not erase"
  rpm_in_root --install --nodeps --ignorearch \
    "./$rpm" || fail "$rpm does not install"
  rpm_in_root --verify --nodeps difference ||
    fail "$rpm does not verify once installed"
  check_program "$root/usr/bin/difference" --linkage=dynamic --fortified
  expect_same "$rpm" "$root/usr/share/man/man1/difference.1.gz" "$manual_page"
  expect_readme "$rpm" "$root/usr/share/doc/difference/README.md"
  [[ -z $licence_name ]] ||
    expect_same "$rpm" "$root/usr/share/doc/difference/$licence_name" "$licence_file"
  docs=$root/usr/share/doc/difference
  expect_copyright "$rpm" "$docs/copyright"
  check_notices "$rpm" "$docs" "$program.map" "$docs/copyright" "$notices" "${linux_notices[@]}" \
    --licences "$(licence_list "${linux_licences[@]}")" || return
  check_bill "$rpm" "$program.map" "$docs/copyright" \
    "pkg:rpm/difference/difference@$version-1?arch=$rpm_architecture&file_name=$rpm" \
    "${linux_bill_licences[@]}"
  rpm_in_root --erase --nodeps difference ||
    fail "$rpm does not erase"
  [[ $(root_state "$root") == "$before" ]] || fail "erasing $rpm leaves the root changed:
$(diff <(echo "$before") <(root_state "$root"))"
  echo "$rpm: checked"
}

# root_state ROOT: every path below ROOT, but for rpm's database, with its type and mode.
root_state() {
  (cd "$1" && find . -path ./var/lib/rpm -prune -o -printf '%p %y %m\n' | sort)
}

# Each family's own check, check_<family>; one that returns 77 was skipped in part.
skipped_in_part=false
for family in $package_families; do
  [[ $(type -t "check_$family") == function ]] || fail "no check for $family packages"
  status=0
  "check_$family" || status=$?
  ((status == 0)) || { ((status == 77)) && skipped_in_part=true; } || exit "$status"
done
if $skipped_in_part; then
  echo "skipped in part: see above"
  exit 77
fi
