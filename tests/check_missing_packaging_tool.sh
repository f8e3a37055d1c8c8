#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Packs a build folder on a PATH that lacks one of the tools that make a package, and checks that
# cpack stops before it makes anything, with one message that names the missing tool and the
# Debian package that brings it: a machine without dpkg (an RPM system), or without dpkg-dev, or
# without rpmbuild or rpm2archive, or without tar. Where a tool that a case keeps is not
# installed, the check says so with the exit status 77 that CTest counts as skipped.
#
# usage: check_missing_packaging_tool.sh FACTS_DIR   (the folder of the build's facts)
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
make_scratch

# generator, the tools on PATH, the tool that is missing, its Debian package
cases=(
  "DEB||dpkg|dpkg"
  "DEB|dpkg dpkg-query dpkg-deb|dpkg-shlibdeps|dpkg-dev"
  "RPM||rpmbuild|rpm"
  "RPM|rpmbuild|rpm2archive|rpm2cpio"
  "TGZ||tar|tar"
)
for case in "${cases[@]}"; do
  IFS="|" read -r generator tools missing debian_package <<<"$case"
  bin=$scratch/bin-$generator-$missing out=$scratch/out-$generator-$missing
  mkdir "$bin" "$out"
  for tool in $tools; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool, which the case without $missing keeps on PATH, is not installed here"
      exit 77
    fi
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  if PATH=$bin "$cpack" --config "$build_dir/CPackConfig.cmake" ${config:+-C "$config"} \
      -G "$generator" -B "$out" >"$scratch/log" 2>&1; then
    fail "cpack -G $generator packs without $missing"
  fi
  expected="$missing not found, which makes the $generator package: install Debian's $debian_package"
  grep -qF "$expected" <<<"$(unwrapped "$scratch/log")" ||
    fail "cpack -G $generator without $missing does not say [$expected]: $(cat "$scratch/log")"
  made=$(find "$out" -maxdepth 1 -type f)
  [[ -z $made ]] || fail "cpack -G $generator without $missing left files: $made"
  echo "without $missing: cpack -G $generator says: $expected"
done
