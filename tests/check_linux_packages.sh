#!/usr/bin/env bash
# Checks the Linux packages that cpack made from a build folder, those that its machine gets: their
# checksum files; a tarball with one top folder named for the project's version and machine, in
# the install layout, with the portable program; a Debian package with its control fields, its
# files under /usr, the program that links the system's C library, and a copyright file and a
# changelog of Debian's formats; an RPM with its header, the same files, and its changelog, which
# installs into a root of its own, verifies, runs and erases. All are owned by root, with fixed
# modes and the time stamp TIME (seconds since the epoch); their programs are stripped, pass every
# case of the process table and have the linkage their package promises, and their manual page
# lints clean.
#
# usage: check_linux_packages.sh [--pack] BUILD_DIR PACKAGE_DIR TIME
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
# shellcheck source=packages_to_check.sh
. "$tests/packages_to_check.sh"
time=$1

stamp=$(TZ=UTC0 date -d "@$time" '+%Y-%m-%d %H:%M:%S') || fail "no time: [$time]"
stamp_to_the_minute=${stamp%:*}
make_scratch

# A program as packaged: stripped, linked as its package promises, and behaving as built.
# usage: check_program PROGRAM LINKAGE_OPTION...
check_program() {
  program_to_check=$1
  shift
  bash "$tests/check_elf_linkage.sh" "$build_dir" "$program_to_check" "$@" --stripped || exit 1
  STDERR_SHARED_WITH_EMULATOR=$target_runner_writes_stderr
  export STDERR_SHARED_WITH_EMULATOR
  for case in $(sh "$tests/run_program.sh" --list); do
    sh "$tests/run_program.sh" "$case" "$line_end" "$expected_output" \
      -- sh "$run_on_target" "$program_to_check" ||
      fail "$program_to_check fails $case"
  done
}
for tool in mandoc=mandoc man=man-db dpkg-deb=dpkg dpkg-parsechangelog=dpkg-dev rpm=rpm; do
  command -v "${tool%=*}" >/dev/null ||
    fail "${tool%=*} not found, which the package check uses: install Debian's ${tool#*=}"
done
# A manual page as packaged: it lints clean and renders.
check_manual_page() {
  lint=$(mandoc -Tlint -W warning "$1" 2>&1) || fail "mandoc rejects $1: $lint"
  [ -z "$lint" ] || fail "mandoc warns about $1: $lint"
  MANWIDTH=80 man -l "$1" >"$scratch/page.txt" 2>"$scratch/page.err" || fail "man -l fails on $1"
  [ ! -s "$scratch/page.err" ] || fail "man -l complains: $(cat "$scratch/page.err")"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES DIAGNOSTICS; do
    grep -q "^$section\$" "$scratch/page.txt" || fail "the manual page has no $section section"
  done
}
# The entries of a package listing against the expected ones, in mode, path order.
expect_entries() {
  diff "$2" "$3" >"$scratch/diff" ||
    fail "$1 holds other entries than expected (- expected, + found):
$(cat "$scratch/diff")"
}

# The tarball.
top=difference-$version-linux-$machine
tarball=$top.tar.gz
[ -f "$package_dir/$tarball" ] || fail "no $tarball in $package_dir: $(ls "$package_dir")"
(cd "$package_dir" && sha256sum --check --quiet "$tarball.sha256") ||
  fail "$tarball.sha256 does not check"
TZ=UTC0 tar -tvzf "$package_dir/$tarball" --numeric-owner --full-time >"$scratch/listing" ||
  fail "cannot list $tarball"
# mode owner size date time name
awk '{ print $1, $2, $4, $5, $6 }' "$scratch/listing" | sort -k5 >"$scratch/entries"
cat >"$scratch/expected" <<LIST
drwxr-xr-x 0/0 $stamp $top/
drwxr-xr-x 0/0 $stamp $top/bin/
-rwxr-xr-x 0/0 $stamp $top/bin/difference
drwxr-xr-x 0/0 $stamp $top/share/
drwxr-xr-x 0/0 $stamp $top/share/doc/
drwxr-xr-x 0/0 $stamp $top/share/doc/difference/
-rw-r--r-- 0/0 $stamp $top/share/doc/difference/README.md
drwxr-xr-x 0/0 $stamp $top/share/man/
drwxr-xr-x 0/0 $stamp $top/share/man/man1/
-rw-r--r-- 0/0 $stamp $top/share/man/man1/difference.1.gz
LIST
expect_entries "$tarball" "$scratch/expected" "$scratch/entries"
mkdir "$scratch/tarball"
tar -xzf "$package_dir/$tarball" -C "$scratch/tarball" || fail "cannot unpack $tarball"
check_program "$scratch/tarball/$top/bin/difference" --linkage="$portable_linkage"
check_manual_page "$scratch/tarball/$top/share/man/man1/difference.1.gz"
cmp -s "$scratch/tarball/$top/share/doc/difference/README.md" "$source_dir/README.md" ||
  fail "the README.md in $tarball differs"

# The Debian package.
check_debian_package() {
  deb=difference_${version}_$debian_architecture.deb
  [ -f "$package_dir/$deb" ] || fail "no $deb in $package_dir: $(ls "$package_dir")"
  (cd "$package_dir" && sha256sum --check --quiet "$deb.sha256") ||
    fail "$deb.sha256 does not check"
  field() {
    dpkg-deb --field "$package_dir/$deb" "$1"
  }
  for expected in Package=difference Version=$version Architecture=$debian_architecture \
      Section=utils Priority=optional; do
    name=${expected%%=*}
    [ "$(field "$name")" = "${expected#*=}" ] || fail "$deb: $name is [$(field "$name")]"
  done
  maintainer=$(field Maintainer)
  grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$maintainer" ||
    fail "$deb: Maintainer is [$maintainer]"
  grep -Eq '^libc6( \(>= [0-9.]+\))?$' <<<"$(field Depends)" ||
    fail "$deb: Depends is [$(field Depends)]"
  [ "$(field Description | head -n 1)" = "$description" ] ||
    fail "$deb: the short description is [$(field Description | head -n 1)]"
  [ "$(field Description | sed -n '2p' | grep -c '^ [^ ]')" = 1 ] ||
    fail "$deb: no long description: [$(field Description)]"
  TZ=UTC0 dpkg-deb --contents "$package_dir/$deb" | awk '{ print $1, $2, $4, $5, $6 }' | sort -k5 \
    >"$scratch/deb-entries"
  while read -r mode path; do
    echo "$mode root/root $stamp_to_the_minute $path"
  done >"$scratch/deb-expected" <<LIST
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/difference
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/difference/
-rw-r--r-- ./usr/share/doc/difference/README.md
-rw-r--r-- ./usr/share/doc/difference/changelog.gz
-rw-r--r-- ./usr/share/doc/difference/copyright
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/difference.1.gz
LIST
  expect_entries "$deb" "$scratch/deb-expected" "$scratch/deb-entries"
  dpkg-deb --extract "$package_dir/$deb" "$scratch/deb" || fail "cannot unpack $deb"
  docs=$scratch/deb/usr/share/doc/difference
  check_program "$scratch/deb/usr/bin/difference" --linkage=dynamic --fortified="$fortified"
  cmp -s "$scratch/deb/usr/share/man/man1/difference.1.gz" \
    "$scratch/tarball/$top/share/man/man1/difference.1.gz" ||
    fail "the manual pages in $deb and $tarball differ"
  cmp -s "$docs/README.md" "$source_dir/README.md" || fail "the README.md in $deb differs"
  cmp -s "$docs/copyright" "$source_dir/doc/copyright" || fail "the copyright file in $deb differs"

  # The changelog: Debian's format, its newest entry for this version, by the package's maintainer,
  # dated with the package's time stamp.
  gzip -dc "$docs/changelog.gz" >"$scratch/changelog" || fail "$deb: changelog.gz does not unpack"
  changelog() {
    dpkg-parsechangelog --file "$scratch/changelog" --show-field "$1" 2>"$scratch/parse.err" ||
      fail "$deb: the changelog does not parse: $(cat "$scratch/parse.err")"
  }
  [ "$(changelog Version)" = "$version" ] ||
    fail "$deb: the changelog's newest version is [$(changelog Version)], not $version"
  [ "$(changelog Maintainer)" = "$maintainer" ] ||
    fail "$deb: the changelog's newest entry is by [$(changelog Maintainer)], not $maintainer"
  [ "$(changelog Timestamp)" = "$time" ] ||
    fail "$deb: the changelog's newest entry is dated [$(changelog Date)], not $stamp UTC"
  echo "$deb: checked"
}

# The RPM: its header, its files, and installed into a root of its own (rpm's database there, and
# a home of the check's own, so that neither the machine's database nor ~/.rpmdb is touched),
# verified, run and erased again. Newer rpm (Debian 13's) changes root to install, which an
# ordinary user may do only in a user namespace; where those are refused, the check says so in the
# end with the exit status 77 that CTest counts as skipped.
check_rpm() {
  rpm=difference-$version-1.$rpm_architecture.rpm
  [ -f "$package_dir/$rpm" ] || fail "no $rpm in $package_dir: $(ls "$package_dir")"
  (cd "$package_dir" && sha256sum --check --quiet "$rpm.sha256") ||
    fail "$rpm.sha256 does not check"
  query() {
    HOME=$scratch rpm --query --package "$package_dir/$rpm" "$@"
  }
  header=$(query --queryformat '%{NAME} %{VERSION} %{RELEASE} %{ARCH} %{BUILDTIME} %{BUILDHOST}
%{SUMMARY}
%{LICENSE}|%{GROUP}|%{VENDOR}|%{PACKAGER}|%{URL}')
  expected_header="difference $version 1 $rpm_architecture $time reproducible
$description"
  [ "$(echo "$header" | head -n 2)" = "$expected_header" ] ||
    fail "$rpm: its header says [$header], expected [$expected_header]"
  contact='[^|<>]+ <[^<>@ ]+@[^<>@ ]+>'
  fields='none\|Applications/Engineering\|[^|]+\|'$contact'\|\(none\)'
  tail -n 1 <<<"$header" | grep -Eqx "$fields" ||
    fail "$rpm: licence, group, vendor, packager, URL are [$(echo "$header" | tail -n 1)]"
  packager=$(query --queryformat '%{PACKAGER}')
  # rpmbuild's own Requires: the C library and the loader's hash style, nothing typed by hand.
  requires=$(query --requires) || fail "$rpm: no Requires"
  others=$(grep -Evx 'rpmlib\(.*|rtld\(GNU_HASH\)|libc\.so\.6(\(.*)?' <<<"$requires" || true)
  [ -z "$others" ] || fail "$rpm requires more than the C library: $others"
  grep -q '^libc\.so\.6(GLIBC_' <<<"$requires" || fail "$rpm does not require the C library"
  [ "$(query --licensefiles)" = /usr/share/doc/difference/copyright ] ||
    fail "$rpm: its licence files are [$(query --licensefiles)]"
  changelog=$(query --changelog | head -n 1)
  [ "$changelog" = "* $(TZ=UTC0 date -d "@$time" '+%a %b %d %Y') $packager - $version-1" ] ||
    fail "$rpm: its newest changelog entry is [$changelog]"
  TZ=UTC0 query --list --verbose | awk '{ print $1, $3, $4, $9 }' | sort -k4 >"$scratch/rpm-entries"
  cat >"$scratch/rpm-expected" <<LIST
-rwxr-xr-x root root /usr/bin/difference
drwxr-xr-x root root /usr/share/doc/difference
-rw-r--r-- root root /usr/share/doc/difference/README.md
-rw-r--r-- root root /usr/share/doc/difference/copyright
-rw-r--r-- root root /usr/share/man/man1/difference.1.gz
LIST
  expect_entries "$rpm" "$scratch/rpm-expected" "$scratch/rpm-entries"
  mtimes=$(query --queryformat '[%{FILEMTIMES}\n]') || fail "$rpm: no file times"
  ! grep -qvx "$time" <<<"$mtimes" ||
    fail "$rpm: files with other times than $time: $(echo "$mtimes" | tr '\n' ' ')"

  as_root=()
  if [ "$(id -u)" != 0 ]; then
    if ! refusal=$(unshare --map-root-user true 2>&1); then
      not_installed="$rpm was not installed: this system refuses a user namespace here: $refusal"
      echo "$rpm: checked, but for installing it"
      return
    fi
    as_root=(unshare --map-root-user)
  fi
  root=$scratch/rpm-root
  in_root() {
    HOME=$scratch "${as_root[@]}" rpm --root "$root" "$@"
  }
  root_state() {
    (cd "$root" && find . -path ./var/lib/rpm -prune -o -printf '%p %y %m\n' | sort)
  }
  # The folders that every system has, which the package does not own.
  mkdir -p "$root/usr/bin" "$root/usr/share/doc" "$root/usr/share/man/man1"
  in_root --initdb || fail "rpm cannot make a database in $root"
  before=$(root_state)
  # The root has no C library, and may be of another machine than this one.
  in_root --install --nodeps --ignorearch "$package_dir/$rpm" || fail "$rpm does not install"
  in_root --verify --nodeps difference || fail "$rpm does not verify once installed"
  check_program "$root/usr/bin/difference" --linkage=dynamic --fortified="$fortified"
  cmp -s "$root/usr/share/man/man1/difference.1.gz" \
    "$scratch/tarball/$top/share/man/man1/difference.1.gz" ||
    fail "the manual page that $rpm installs is missing or differs"
  in_root --erase --nodeps difference || fail "$rpm does not erase"
  [ "$(root_state)" = "$before" ] || fail "erasing $rpm leaves the root changed:
$(diff <(echo "$before") <(root_state))"
  echo "$rpm: checked"
}

not_installed=
for generator in $packages; do
  case $generator in
    TGZ) ;;
    DEB) check_debian_package ;;
    RPM) check_rpm ;;
    *) fail "no check for $generator packages" ;;
  esac
done
echo "$tarball: checked"
if [ -n "$not_installed" ]; then
  echo "skipped in part: $not_installed"
  exit 77
fi
