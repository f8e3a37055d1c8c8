#!/usr/bin/env bash
# Makes the release of the commit checked out in RELEASE_DIR (build/release-<version> unless given):
# every package workflow's packages, each checked, the source package, the notes and SHA256SUMS.
# It refuses, before any work, what would release other than the commit or delete what is no
# release, and packs with umask 022 as root, or under fakeroot, for reproducible bytes.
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

for tool in cmake=cmake lintian=lintian rpmlint=rpmlint sha256sum=coreutils python3=python3; do
  fail_label="release refused" need "${tool%=*}" "${tool#*=}" "the release needs"
done
as_root=()
if (($(id -u) != 0)); then
  fail_label="release refused" need fakeroot fakeroot "packs as root"
  as_root=(fakeroot)
fi

logs=build/logs/release
rm -rf "$logs"
mkdir -p "$logs"
cmake --preset release >"$logs/configure.log" 2>&1 ||
  fail "cannot configure the release preset: $(tail -n 20 "$logs/configure.log")"
version=$(build_fact build/release version)

# Every time stamp in the packages, as cpack reads it when packing, and the date of the notes.
time=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

# The changelog, ready for this version, and the version's notes from it.
notes=$logs/RELEASE-NOTES.md
if ! cmake -D "version=$version" -D "time=$time" -D "notes=$notes" \
    -P release/release_notes.cmake >"$logs/changelog.log" 2>&1; then
  reason=$(sed -n '/^CMake Error/,/^Call Stack/{/^CMake Error/d; /^Call Stack/d; p}' \
    "$logs/changelog.log" | tr -s ' \n' '  ' | sed 's/^ *//; s/ *$//')
  refuse "${reason:-the changelog check fails: $(tail -n 5 "$logs/changelog.log" | tr '\n' ' ')}"
fi

git tag --points-at HEAD | grep -qx "v$version" ||
  echo "warning: the commit is not tagged v$version: tag it (git tag -a v$version) before" \
    "publishing this release" >&2

release_dir=${1:-build/release-$version}
release_dir=${release_dir%/}
check_release_folder "$release_dir"
check_folders_swap "$release_dir"
# Each workflow runs in a process group of its own, stopped whole (-PID) if this script ends
# first. What a failed or stopped run left beside the release goes too.
pids=()
rm -rf "$release_dir.incoming"
trap 'kill -- "${pids[@]/#/-}" 2>/dev/null || true; rm -rf "$release_dir.incoming"' EXIT

# The *package workflows, each packing its build (package: release, linux-<m>-package: ...-release).
list=$(cmake --list-presets=workflow 2>&1) || fail "the presets cannot be read: $list"
mapfile -t workflows < <(sed -n 's/^ *"\([^"]*package\)".*/\1/p' <<<"$list")
((${#workflows[@]})) || fail "the presets have no package workflows"

# make_and_check WORKFLOW: builds and packs one workflow's packages afresh, and checks each.
make_and_check() {
  local preset=${1%package}release build_dir=build/${1%package}release package_dir=build/$1
  local generators package report tags
  cmake --preset "$preset" && cmake --build --preset "$preset" || return 1
  rm -rf "$package_dir"
  (umask 022 && "${as_root[@]}" cpack --preset "$1") || return 1
  generators=$(build_fact "$build_dir" package_generators)
  if [[ $generators == ZIP ]]; then
    bash tests/check_windows_package.sh "$build_dir" "$package_dir" || return 1
  else
    bash tests/check_linux_packages.sh "$build_dir" "$package_dir" "$time" || return 1
  fi
  for package in "$package_dir"/*.deb; do
    [[ -e $package ]] || continue
    if ! report=$(lintian --pedantic --display-info --display-experimental \
        --fail-on error,warning,info,pedantic "$package" 2>&1) || grep -E '^[A-Z]: ' <<<"$report"
    then
      echo "lintian reports on $package: $report"
      return 1
    fi
    echo "$package: no lintian tags"
  done
  # rpmlint's tags that only the owner's choice of a licence can mend, shown and accepted.
  for package in "$package_dir"/*.rpm; do
    [[ -e $package ]] || continue
    report=$(rpmlint --config packaging/rpmlint.toml "$package" 2>&1) || true
    tags=$(grep -E '^[^ ]+: [EW]: ' <<<"$report" || true)
    if ! grep -q ' packages and 0 specfiles checked;' <<<"$report" ||
      grep -Ev ': W: invalid-license none$' <<<"$tags" | grep -q .; then
      echo "rpmlint reports on $package: $report"
      return 1
    fi
    if [[ -n $tags ]]; then
      echo "$package: rpmlint finds only what waits for the owner's licence: ${tags#* }"
    else
      echo "$package: rpmlint finds nothing"
    fi
  done
}

# The workflows at once, logged, each in a process group of its own (set -m), not on the terminal.
set -m
for workflow in "${workflows[@]}"; do
  make_and_check "$workflow" </dev/null >"$logs/$workflow.log" 2>&1 &
  pids+=($!)
done
set +m
failed=()
for index in "${!pids[@]}"; do
  if ! wait "${pids[$index]}"; then
    failed+=("${workflows[$index]}")
    echo "-- ${workflows[$index]} failed (log: $logs/${workflows[$index]}.log):" >&2
    tail -n 40 "$logs/${workflows[$index]}.log" >&2
  fi
done
pids=()
((${#failed[@]} == 0)) || fail "the packages of ${failed[*]} are not made or do not pass their checks"
cmake --build --preset release --target package_source >"$logs/source.log" 2>&1 ||
  fail "the source package is not made: $(tail -n 20 "$logs/source.log")"

# The release folder: the checked packages, the source package and the notes.
released=("build/release/difference-$version.tar.gz" "$notes")
for workflow in "${workflows[@]}"; do
  mapfile -t -O "${#released[@]}" released < <(find "build/$workflow" -maxdepth 1 -type f \
    ! -name '*.sha256')
done
place_release "$release_dir" "${released[@]}"
echo "release $version: $release_dir"
(cd "$release_dir" && find . -type f -printf '%10s %P\n' | LC_ALL=C sort -k2)
