#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Makes the release of the commit checked out in RELEASE_DIR (build/release-<version> unless given):
# every package workflow's packages, each checked, the source package, the sources of others' code
# that the tarballs hold, the notes and SHA256SUMS.
# It refuses, before it builds or packs anything, what would release other than the commit or
# delete what is no release, and packs with umask 022 as root, or under fakeroot, for reproducible
# bytes.
#
# usage: bash release/make_release.sh [RELEASE_DIR]   (RELEASE_DIR relative to the source's top)
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=release_folder.sh
. release/release_folder.sh
# Before anything else, so that a second run touches no build folder of the first.
hold_release_lock

# The release is the commit: the source package comes from it, the programs from the tree.
fail_label="release refused" need git git "the release needs"
changed=$(git status --porcelain 2>&1) || refuse "git cannot read $PWD: $changed"
[[ -z $changed ]] ||
  refuse "uncommitted changes: $(cut -c4- <<<"$changed" | tr '\n' ' ')(commit or stash them)"

fail_label="release refused" need cmake cmake "the release needs"
logs=build/logs/release
rm -rf "$logs"
mkdir -p "$logs"
cmake --preset release >"$logs/configure.log" 2>&1 ||
  fail "cannot configure the release preset: $(tail -n 20 "$logs/configure.log")"
load_build_facts build/release
for tool in $packaging_tools sha256sum=coreutils python3=python3 setsid=util-linux \
  setpriv=util-linux; do
  fail_label="release refused" need "${tool%=*}" "${tool#*=}" "the release needs"
done
(($(id -u) == 0)) || fail_label="release refused" need fakeroot fakeroot "packs as root"

# Every time stamp in the packages, as cpack reads it when packing, and the date of the notes.
time=$(cmake -D source_dir=. -P packaging/package_time.cmake)

# The commit, and its tag of the version, which the notes name.
commit=$(git rev-parse HEAD)
tag=$(git tag --points-at HEAD | grep -x "v$version") ||
  echo "warning: the commit is not tagged v$version: tag it (git tag -a v$version) before" \
    "publishing this release" >&2

# The changelog, ready for this version, and the version's notes from it: written here, which
# checks the changelog, and again with the sources of others' code, once they are fetched.
notes=$logs/RELEASE-NOTES.md
write_notes() {
  cmake -D "time=$time" -D "commit=$commit" -D "tag=$tag" -D "notes=$notes" "$@" \
    -P release/release_notes.cmake
}
if ! write_notes >"$logs/changelog.log" 2>&1; then
  reason=$(unwrapped <(sed -n '/^CMake Error/,/^Call Stack/{/^CMake Error/d; /^Call Stack/d; p}' \
    "$logs/changelog.log") | sed 's/^ *//; s/ *$//')
  refuse "${reason:-the changelog check fails: $(tail -n 5 "$logs/changelog.log" | tr '\n' ' ')}"
fi

release_dir=${1:-build/release-$version}
release_dir=${release_dir%/}
check_release_folder "$release_dir"
check_folders_swap "$release_dir"
# Each workflow is a job tied to this run (shell/jobs.sh), ended with it however it ends. What a
# failed or stopped run left beside the release goes too.
# shellcheck source=../shell/jobs.sh
. shell/jobs.sh
rm -rf "$release_dir.incoming"
trap 'stop_jobs; rm -rf "$release_dir.incoming"' EXIT

# The *package workflows, each packing its build (package: release, linux-<m>-package: ...-release).
list=$(workflow_presets 2>&1) || fail "the presets cannot be read: $list"
mapfile -t workflows < <(grep 'package$' <<<"$list")
((${#workflows[@]})) || fail "the presets have no package workflows"

# The sources whose upstreams' own notices packing copies (MinGW-w64's), as this machine's packages
# are built from them, into the cache before anything is packed: packing downloads nothing.
notice_sources=$logs/notice-sources.txt
cmake -D "record=$notice_sources" -P packaging/linked_licences.cmake >"$logs/notices.log" 2>&1 ||
  fail "the sources of upstreams' notices cannot be named: $(cat "$logs/notices.log")"
if grep -q '^source ' "$notice_sources"; then
  bash release/fetch_sources.sh "$sources_cache" "$notice_sources" >/dev/null \
    2>>"$logs/notices.log" || fail "$(tail -n 1 "$logs/notices.log" | sed 's/^FAIL: //')"
fi
for workflow in "${workflows[@]}"; do
  start_job "$workflow" "$logs/$workflow.log" bash release/make_and_check.sh "$workflow" "$time"
done
wait_for_jobs 0 ||
  fail "the packages of ${failed_jobs[*]} are not made or do not pass their checks"
cmake --build --preset release --target package_source >"$logs/source.log" 2>&1 ||
  fail "the source package is not made: $(tail -n 20 "$logs/source.log")"

# The release folder: the checked packages, the source package and the notes, which, written again,
# name what of others' code each download holds, as its family's record of what went in names it,
# and the sources that the packed programs carry, fetched or found in a cache outside the checkout
# that every run reuses.
released=("build/release/$source_package" "$notes")
records=()
: >"$logs/contents"
for workflow in "${workflows[@]}"; do
  mapfile -t -O "${#released[@]}" released < <(find "build/$workflow" -maxdepth 1 -type f \
    ! -name '*.sha256')
  facts=build/${workflow%package}release
  records_dir=$(build_fact "$facts" linked_packages_dir)
  mapfile -t -O "${#records[@]}" records < <(grep -l '^source ' "$records_dir"/*.txt)
  for family in $(build_fact "$facts" package_families); do
    [[ -f $records_dir/$family.txt ]] || continue
    download=$(build_fact "$facts" "package_file_$family")
    sed -n "s/^package \([^ ]*\) \([^ ]*\) .*/$download \1 \2/p" "$records_dir/$family.txt" \
      >>"$logs/contents"
  done
done
bash release/fetch_sources.sh "$sources_cache" "${records[@]}" >"$logs/sources" \
  2>"$logs/sources.log" || fail "$(tail -n 1 "$logs/sources.log" | sed 's/^FAIL: //')"
write_notes -D "contents=$logs/contents" -D "sources=$logs/sources" >"$logs/notes.log" 2>&1 ||
  fail "the notes cannot name the sources: $(cat "$logs/notes.log")"
mapfile -t -O "${#released[@]}" released < <(cut -d ' ' -f 3- "$logs/sources" | sort -u)
place_release "$release_dir" "${released[@]}"
echo "release $version: $release_dir"
(cd "$release_dir" && find . -type f -printf '%10s %P\n' | LC_ALL=C sort -k2)
