# Sourced by the package checks, with build_dir and cpack set (cpack may be empty). Reads the
# project's version and description from the build folder's cache, and sets package_dir to where
# the packages are: the build folder itself or, given cpack, a folder of the build tree that the
# packages are first made in. Defines fail.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
version=$(cached CMAKE_PROJECT_VERSION)
description=$(cached CMAKE_PROJECT_DESCRIPTION)
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"

package_dir=$build_dir
if [ -n "$cpack" ]; then
  package_dir=$build_dir/package-check
  rm -rf "$package_dir"
  log=$build_dir/package-check.log
  "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$package_dir" >"$log" 2>&1 ||
    fail "cpack failed: $(cat "$log")"
fi
