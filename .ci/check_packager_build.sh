#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Builds SOURCE_PACKAGE, unpacked outside git, as packagers do: its tests must pass, and what it
# installs must run. MODE is one of:
# - dh: Debian's dh (build type None) with the minimal debian/ beside this script, into a .deb;
# - dh-cross ARCHITECTURE: the same, cross-built as dh configures it (no toolchain file; the build
#   finds qemu-user), then with a missing emulator, which each test that runs a program must name
#   as why it is skipped;
# - fedora-flags: Fedora's flags, LTO among them, as its %cmake macros build (RelWithDebInfo, /usr).
# usage: check_packager_build.sh SOURCE_PACKAGE WORK_DIR MODE [ARCHITECTURE]
#   (SOURCE_PACKAGE in the build folder that made it, whose facts name its version and maintainer)
set -euo pipefail
ci=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$ci/lib.sh"
# Read first: the facts name the source package by its file name, which its path then replaces.
load_build_facts "$(dirname "$1")"
source_package=$(realpath "$1")
work_dir=$(realpath -m "$2")
mode=$3
shift 3

rm -rf "$work_dir"
mkdir -p "$work_dir"
log=$work_dir/build.log

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -xzf "$source_package" -C "$scratch"
source_tree=$scratch/$source_package_top
[[ -f $source_tree/CMakeLists.txt ]] || fail "$source_package holds no $source_package_top/"
! git -C "$source_tree" rev-parse --git-dir >/dev/null 2>&1 ||
  fail "$source_tree is in a git checkout"

# expect_tests_passed LOG: the log's test summaries say that every test that ran passed, and no
# compiler warned that _FORTIFY_SOURCE, whose level the builder's flags set, was defined twice.
expect_tests_passed() {
  if grep -Eq '^[0-9]+% tests passed, [1-9][0-9]* tests failed' "$1" ||
    ! grep -q '^100% tests passed, 0 tests failed out of [1-9]' "$1"; then
    fail "not every test passed: $(grep -E 'tests passed|FAILED|Failed|Not Run' "$1" | tail -n 20)"
  fi
  grep -E '^100% tests passed' "$1" | tail -n 1
  ! grep -E "_FORTIFY_SOURCE[\"']( macro)? redefined" "$1" || fail "_FORTIFY_SOURCE is defined twice"
}

# run_installed PROGRAM BUILD_DIR: PROGRAM, run as the build runs programs, prints the build's line.
run_installed() (
  load_build_facts "$2"
  output=$(sh "$run_on_target" "$1") || fail "$1 fails"
  [[ $output == "$expected_output" ]] || fail "$1 printed [$output], not [$expected_output]"
  echo "$1 prints $output"
)

# dh_build [ARCHITECTURE]: builds with dpkg-buildpackage, runs the .deb's program; sets build_dir.
dh_build() {
  local architecture_option=() architecture deb control
  architecture=${1:-$(dpkg --print-architecture)}
  [[ -z ${1-} ]] || architecture_option=(--host-arch "$1")
  cp -r "$ci/debian-source-build/debian" "$source_tree/"
  control=$(<"$source_tree/debian/control")
  printf '%s\n' "${control//@maintainer@/"$maintainer"}" >"$source_tree/debian/control"
  # The changelog names the version that the project's own is.
  printf 'difference (%s-1) unstable; urgency=medium\n\n  * Built by %s.\n\n -- %s  %s\n' \
    "$version" "$0" "$maintainer" "$(date -R)" >"$source_tree/debian/changelog"
  (cd "$source_tree" && dpkg-buildpackage "${architecture_option[@]}" -us -uc -b) >"$log" 2>&1 ||
    fail "dpkg-buildpackage fails: $(tail -n 60 "$log")"
  expect_tests_passed "$log"
  build_dir=$(find "$source_tree" -maxdepth 1 -type d -name 'obj-*')
  # dh names the fixture's package, difference, as it names its versions (and a dbgsym beside it).
  deb=$(find "$scratch" -maxdepth 1 -name "difference_*_$architecture.deb")
  [[ -f $deb ]] || fail "dpkg-buildpackage made no one difference .deb of $architecture: [$deb]"
  dpkg-deb --extract "$deb" "$scratch/deb"
  run_installed "$scratch/deb/usr/bin/difference" "$build_dir"
}

case $mode in
  dh) dh_build ;;
  dh-cross)
    architecture=${1:?"dh-cross wants an ARCHITECTURE"}
    dh_build "$architecture"
    # As dh configures it, with an emulator that is not there in place of the first build's.
    [[ -n $(build_fact "$build_dir" emulator) ]] ||
      fail "the dh cross build ran its tests behind no emulator"
    no_emulator=obj-without-an-emulator missing=/nonexistent/emulator
    (cd "$source_tree" && dpkg-architecture --host-arch "$architecture" --command \
      "dh_auto_configure --buildsystem=cmake --builddirectory=$no_emulator -- \
        -DDIFFERENCE_BUILD_TESTS=ON -DDIFFERENCE_EMULATOR=$missing &&
      dh_auto_build --buildsystem=cmake --builddirectory=$no_emulator &&
      dh_auto_test --buildsystem=cmake --builddirectory=$no_emulator") >"$log" 2>&1 ||
      fail "the build without an emulator fails: $(tail -n 60 "$log")"
    expect_tests_passed "$log"
    # The build knows that its programs cannot run, and why; its tests that run them say so.
    reason=$(build_fact "$source_tree/$no_emulator" programs_cannot_run)
    [[ $reason == "$missing does not start"* ]] ||
      fail "the build without an emulator gives another reason why its programs cannot run: $reason"
    grep -E '\(Skipped\)$' "$log" | tr -s ' \t' ' '
    echo "without an emulator: every test that ran passed, the rest skipped: $reason"
    ;;
  fedora-flags)
    # Fedora's default flags for C++ (redhat-rpm-config), less the GCC driver files that it names
    # by their paths and the options of its annobin plugin, neither of which Debian has.
    export CXXFLAGS="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe \
-Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS \
-fstack-protector-strong -m64 -march=x86-64 -mtune=generic -fasynchronous-unwind-tables \
-fstack-clash-protection -fcf-protection -mtls-dialect=gnu2 -fno-omit-frame-pointer \
-mno-omit-leaf-frame-pointer"
    export CFLAGS=$CXXFLAGS
    export LDFLAGS="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -flto=auto"
    build_dir=$source_tree/redhat-linux-build
    {
      cmake -S "$source_tree" -B "$build_dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX=/usr -DDIFFERENCE_BUILD_TESTS=ON &&
        cmake --build "$build_dir" -j "$(nproc)" --verbose &&
        (cd "$build_dir" && ctest --output-on-failure --force-new-ctest-process -j "$(nproc)") &&
        DESTDIR=$scratch/installed cmake --install "$build_dir"
    } >"$log" 2>&1 || fail "the build with Fedora's flags fails: $(tail -n 60 "$log")"
    for source in src/main.cpp src/subtract.cpp; do
      grep -q -- '-flto=auto .*-fno-lto .*'"$source" "$log" ||
        fail "$source is not compiled with -fno-lto after Fedora's -flto=auto"
    done
    expect_tests_passed "$log"
    run_installed "$scratch/installed/usr/bin/difference" "$build_dir"
    ;;
  *) fail "no such mode: $mode" ;;
esac
echo "$mode${1:+ $1}: the source package builds, passes its tests and installs a program that runs"
