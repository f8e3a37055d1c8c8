# Sourced by the package checks, after common.sh, with their arguments: [--pack CPACK] BUILD_DIR
# PACKAGE_DIR, and then the check's own. Reads the project's version and description from the
# build folder's cache into version and description, sets build_dir and package_dir, and leaves
# the check's own arguments in "$@". Given --pack, the build folder is first packed by CPACK into
# PACKAGE_DIR, emptied beforehand.
cpack=
if [ "$1" = --pack ]; then
  cpack=$2
  shift 2
fi
build_dir=$1
package_dir=$2
shift 2

version=$(cached "$build_dir" CMAKE_PROJECT_VERSION)
description=$(cached "$build_dir" CMAKE_PROJECT_DESCRIPTION)
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"

if [ -n "$cpack" ]; then
  rm -rf "$package_dir"
  log=$package_dir.log
  "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$package_dir" >"$log" 2>&1 ||
    fail "cpack failed: $(cat "$log")"
fi
