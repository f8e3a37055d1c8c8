#!/bin/sh
# Checks the Linux packages that cpack made in a build folder: their checksum files; a tarball with
# one top folder named for the project's version, in the install layout, owned by root, with fixed
# modes and the packing time; a Debian package with its control fields and files under /usr; and
# in both a stripped program that prints its line, the README and a manual page that lints clean.
#
# usage: check_linux_packages.sh BUILD_DIR [CPACK]
#   Given CPACK, the packages are made first, from BUILD_DIR into BUILD_DIR/package-check.
set -u
build_dir=$1
tests=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$tests")

cpack=${2:-}
. "$tests/packages_to_check.sh"

# Every time stamp in a package is the last commit's, unless the builder sets one.
commit_time=315532800
if [ -e "$source_dir/.git" ]; then
  commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
epoch=${SOURCE_DATE_EPOCH:-$commit_time}
stamp=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
stamp_to_the_minute=${stamp%:*}

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

# A program as packaged: stripped, and printing its line.
check_program() {
  sections=$(readelf -S -W "$1") || fail "readelf cannot read $1"
  unstripped=$(echo "$sections" | grep -Eo '[[:space:]]\.(symtab|debug_[a-z_]*)[[:space:]]')
  [ -z "$unstripped" ] || fail "$1 is not stripped: it has$(echo $unstripped | sed 's/^/ /')"
  sh "$tests/run_program.sh" no_arguments lf 8 -- "$1" || exit 1
}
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

# The tarball.
top=difference-$version-linux-x86_64
tarball=$top.tar.gz
[ -f "$package_dir/$tarball" ] || fail "no $tarball in $package_dir: $(ls "$package_dir")"
(cd "$package_dir" && sha256sum --check --quiet "$tarball.sha256") ||
  fail "$tarball.sha256 does not check"
TZ=UTC0 tar -tvzf "$package_dir/$tarball" --numeric-owner --full-time >"$scratch/listing" ||
  fail "cannot list $tarball"
# mode owner size date time name
awk '{ print $1, $2, $4, $5, $6 }' "$scratch/listing" | sort -k5 >"$scratch/entries"
cat >"$scratch/expected" <<LIST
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
diff "$scratch/expected" "$scratch/entries" >"$scratch/diff" ||
  fail "$tarball holds other entries than expected (- expected, + found):
$(cat "$scratch/diff")"
mkdir "$scratch/tarball"
tar -xzf "$package_dir/$tarball" -C "$scratch/tarball" || fail "cannot unpack $tarball"
check_program "$scratch/tarball/$top/bin/difference"
check_manual_page "$scratch/tarball/$top/share/man/man1/difference.1.gz"
cmp -s "$scratch/tarball/$top/share/doc/difference/README.md" "$source_dir/README.md" ||
  fail "the README.md in $tarball differs"

# The Debian package.
deb=difference_${version}_amd64.deb
[ -f "$package_dir/$deb" ] || fail "no $deb in $package_dir: $(ls "$package_dir")"
(cd "$package_dir" && sha256sum --check --quiet "$deb.sha256") || fail "$deb.sha256 does not check"
field() {
  dpkg-deb --field "$package_dir/$deb" "$1"
}
for expected in Package=difference Version=$version Architecture=amd64 Section=utils \
    Priority=optional; do
  name=${expected%%=*}
  [ "$(field "$name")" = "${expected#*=}" ] || fail "$deb: $name is [$(field "$name")]"
done
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' ||
  fail "$deb: Maintainer is [$(field Maintainer)]"
field Depends | grep -Eq '^libc6( \(>= [0-9.]+\))?$' || fail "$deb: Depends is [$(field Depends)]"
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
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/difference.1.gz
LIST
diff "$scratch/deb-expected" "$scratch/deb-entries" >"$scratch/diff" ||
  fail "$deb holds other entries than expected (- expected, + found):
$(cat "$scratch/diff")"
dpkg-deb --extract "$package_dir/$deb" "$scratch/deb" || fail "cannot unpack $deb"
check_program "$scratch/deb/usr/bin/difference"
cmp -s "$scratch/deb/usr/bin/difference" "$scratch/tarball/$top/bin/difference" ||
  fail "the programs in $deb and $tarball differ"
cmp -s "$scratch/deb/usr/share/man/man1/difference.1.gz" \
  "$scratch/tarball/$top/share/man/man1/difference.1.gz" ||
  fail "the manual pages in $deb and $tarball differ"
echo "$tarball, $deb: checked"
