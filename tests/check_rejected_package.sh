#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Runs cpack's check of a packed program (packaging/run_packed_program.cmake, with the build's
# CPack settings) on tarballs that must not be kept, and checks that each is deleted, both where
# cpack made it and where cpack copies it to, with the checksum file and bill of materials there,
# and that the check fails naming the package and why: one that cannot be unpacked, one without
# the program, one whose program prints the wrong line, one whose program never ends, which must
# fail within its time limit, and one whose program cannot run here (as in a cross build without an
# emulator). A tarball of the build's own program, checked the same way, must be kept.
#
# usage: check_rejected_package.sh FACTS_DIR   (the folder of a native Linux build's facts)
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
make_scratch
time_limit=3
name=$package_file_tarball
top=${name%.tar.gz}

# A tarball of the package's layout whose program is the file PROGRAM, or none.
tarball_with() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/$top/$(dirname "$program_path")"
  [[ -z $1 ]] || cp "$1" "$scratch/tree/$top/$program_path"
  tar -czf "$2" -C "$scratch/tree" "$top"
}
cat >"$scratch/check_packed_program.cmake" <<CMAKE
include("\${cpack_config}")
# The build's facts, which cpack_project_config.cmake reads for the scripts after packing.
include("$(cd "$1" && pwd)/build_facts.cmake")
set(CPACK_GENERATOR TGZ)
# The tarball's row, as cpack_project_config.cmake reads it.
set(family_folder "$top")
set(family_unpack archive)
set(CPACK_PACKAGE_FILES "\${package}")
set(CPACK_TOPLEVEL_DIRECTORY "\${staged}")
set(CPACK_OUTPUT_FILE_PREFIX "\${output}")
if(NOT cannot_run STREQUAL "")
  set(difference_programs_cannot_run "\${cannot_run}")
endif()
include("$source_dir/packaging/run_packed_program.cmake")
CMAKE
printf '#!/bin/sh\necho 9\n' >"$scratch/prints-9"
printf '#!/bin/sh\nexec sleep 600\n' >"$scratch/never-ends"
chmod +x "$scratch/prints-9" "$scratch/never-ends"

timed_out="did not end within the time limit of $time_limit s"
no_emulator="a stand-in for a cross build's missing emulator"
# case name, what the tarball holds (not-an-archive, or the program: none or a file), what the
# check must say after naming the package, or "kept"
cases=(
  "not an archive|not-an-archive|it cannot be unpacked"
  "no program|none|it holds no $top/$program_path"
  "a wrong line|$scratch/prints-9|its program fails the case no_arguments"
  "no end|$scratch/never-ends|its program fails the case no_arguments: *$timed_out"
  "no emulator|$program|its program cannot run here: $no_emulator"
  "the build's program|$program|kept"
)
for case in "${cases[@]}"; do
  IFS="|" read -r check_name contents expected <<<"$case"
  staged=$scratch/staged output=$scratch/output
  rm -rf "$staged" "$output"
  mkdir -p "$staged" "$output"
  if [[ $contents == not-an-archive ]]; then
    echo "not a tarball" >"$staged/$name"
  else
    tarball_with "${contents#none}" "$staged/$name" || fail "cannot make the tarball"
  fi
  # As an earlier packing would have left it.
  cp "$staged/$name" "$output/"
  (cd "$output" && sha256sum "$name" >"$name.sha256")
  echo '{}' >"$output/$name.cdx.json"
  started=$SECONDS
  # The check as cpack runs it once it has made the tarball: with the build's CPack settings, and
  # what cpack sets for the packages that it made.
  cannot_run=""
  [[ $check_name != "no emulator" ]] || cannot_run=$no_emulator
  "$cmake" -D "cpack_config=$build_dir/CPackConfig.cmake" -D "package=$staged/$name" \
    -D "staged=$staged" -D "output=$output" -D "cannot_run=$cannot_run" \
    -D program_time_limit=$time_limit -P "$scratch/check_packed_program.cmake" >"$scratch/log" 2>&1
  status=$?
  message=$(unwrapped "$scratch/log")
  if [[ $expected == kept ]]; then
    ((status == 0)) || fail "the check fails: $message"
    [[ -f $staged/$name && -f $output/$name.sha256 ]] || fail "the package is gone"
    echo "$check_name: the package is kept"
    continue
  fi
  ((status != 0)) || fail "the check passes: $message"
  [[ $message == *"The package $name is deleted, and packing fails: "$expected* ]] ||
    fail "the check does not say [$expected]: $message"
  left=$(find "$staged" "$output" -maxdepth 1 -type f -name "$name*")
  [[ -z $left ]] || fail "left behind: $left"
  # One time limit, with the kill that follows it, and some seconds to spare.
  ((SECONDS - started < time_limit + 10)) || fail "the check took $((SECONDS - started)) s"
  echo "$check_name: deleted, saying: $expected"
done
