#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks the source package that the release build makes in a clone: its checksum file; exactly
# what a fresh clone holds (less .git), under one top folder named for the version, root's, with
# git's modes and the time stamp TIME; the same bytes from another clone; and, unpacked, a tree
# that builds and runs as the README says, packs dated as outside git, and refuses package_source.
# usage: check_source_package.sh WORK_DIR TIME
#   (run from the source folder of a git checkout; TIME is its last commit's, in epoch seconds)
set -euo pipefail
work_dir=$1
unset SOURCE_DATE_EPOCH
# shellcheck source=lib.sh
. .ci/lib.sh

# package_source CLONE: the source package, made in a new clone with a file that it must leave out.
package_source() {
  git clone --quiet . "$1"
  echo "not tracked" >"$1/untracked.txt"
  (cd "$1" && cmake --preset release >/dev/null &&
    cmake --build --preset release --target package_source >/dev/null)
}

rm -rf "$work_dir"
mkdir -p "$work_dir"
package_source "$work_dir/clone"
load_build_facts "$work_dir/clone/build/release"
top=$source_package_top
tarball=$source_package
(cd "$build_dir" && sha256sum --check --quiet "$tarball.sha256") ||
  fail "$tarball.sha256 does not check"

stamp=$(TZ=UTC0 date -d "@$2" '+%Y-%m-%d %H:%M:%S')
TZ=UTC0 tar -tvzf "$build_dir/$tarball" --numeric-owner --full-time >"$work_dir/listing" ||
  fail "cannot list $tarball"
odd=$(awk -v top="$top/" -v stamp="$stamp" '
  $2 != "0/0" || $4 " " $5 != stamp || index($6, top) != 1 ||
  $1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/' "$work_dir/listing")
[[ -z "$odd" ]] || fail "$tarball has entries that are not root's, $stamp, 644, 755 or under $top/:
$odd"
grep -q " $top/\$" "$work_dir/listing" || fail "$tarball has no entry for its top folder $top/"

# The contents, modes included, against what a fresh clone checks out.
git clone --quiet . "$work_dir/fresh"
rm -rf "$work_dir/fresh/.git"
mkdir "$work_dir/unpacked"
tar -xzf "$build_dir/$tarball" -C "$work_dir/unpacked"
unpacked=$work_dir/unpacked/$top
diff -r "$work_dir/fresh" "$unpacked" >"$work_dir/diff" ||
  fail "$tarball differs from a clone: $(cat "$work_dir/diff")"
executables() {
  (cd "$1" && find . -type f -perm -u+x | sort)
}
[[ "$(executables "$work_dir/fresh")" == "$(executables "$unpacked")" ]] ||
  fail "$tarball has other executable files than a clone"

# Another clone a second later, on /dev/shm if it can, at a longer path, in another zone and umask.
other_root=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$other_root"' EXIT
sleep 1
(umask 077 && TZ=Asia/Kathmandu package_source "$other_root/another-clone-with-a-longer-path")
cmp "$build_dir/$tarball" "$other_root/another-clone-with-a-longer-path/build/release/$tarball" ||
  fail "two clones make different source packages"

# Unpacked, without git: the README's build line, and packages dated as outside git, 1990-01-01.
output=$(cd "$unpacked" && cmake --preset release >/dev/null &&
  cmake --build --preset release >/dev/null && ./build/release/difference)
[[ "$output" == "$expected_output" ]] || fail "the unpacked source's program printed [$output]"
bash tests/check_linux_packages.sh --pack "$unpacked/build/release" "$work_dir/packages" \
  "$fallback_time"
! (cd "$unpacked" && cmake --build --preset release --target package_source) \
  >"$work_dir/no-git.log" 2>&1 || fail "package_source packs a tree that is no git checkout"
grep -q 'is made from a git checkout' "$work_dir/no-git.log" ||
  fail "package_source outside a checkout does not say why it stops: $(cat "$work_dir/no-git.log")"
echo "$tarball: checked"
rm -rf "$work_dir"
