# Sourced by the package checks, after common.sh, with their arguments: [--pack] BUILD_DIR
# PACKAGE_DIR, and then the check's own. Reads the build folder's facts, sets package_dir, and
# leaves the check's own arguments in "$@". Given --pack, the build folder is first packed into
# PACKAGE_DIR, emptied beforehand, as a release is packed: by root, or as root under fakeroot,
# with umask 022.
# shellcheck shell=bash
pack=false
if [[ $1 == --pack ]]; then
  pack=true
  shift
fi
load_build_facts "$1"
package_dir=$2
shift 2

if $pack; then
  rm -rf "$package_dir"
  mkdir -p "$package_dir"
  log=$package_dir.log
  as_root=()
  if (($(id -u) != 0)); then
    command -v fakeroot >/dev/null ||
      fail "fakeroot not found, which packs as root: install Debian's fakeroot"
    as_root=(fakeroot)
  fi
  # shellcheck disable=SC2154 # cpack and build_dir are among the facts that load_build_facts read
  (umask 022 && "${as_root[@]}" "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$package_dir") \
    >"$log" 2>&1 || fail "cpack failed: $(cat "$log")"
fi

# expect_package FILE: the package FILE is in the package folder, and its FILE.sha256 beside it
# checks.
expect_package() {
  [[ -f $package_dir/$1 ]] || fail "no $1 in $package_dir: $(ls "$package_dir")"
  (cd "$package_dir" && sha256sum --check --quiet "$1.sha256") || fail "$1.sha256 does not check"
}
