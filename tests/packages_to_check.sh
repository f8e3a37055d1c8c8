# Sourced by the package checks, after common.sh, with their arguments: [--pack] FACTS_DIR
# PACKAGE_DIR, and then the check's own. Reads the build's facts from FACTS_DIR (the build folder,
# or its configuration's folder in a build of several), sets package_dir, and leaves the check's own
# arguments in "$@". Given --pack, that configuration is first packed into PACKAGE_DIR, emptied
# beforehand, as a release is packed: by root, or as root under fakeroot, with umask 022.
# shellcheck shell=bash
pack=false
if [[ $1 == --pack ]]; then
  pack=true
  shift
fi
facts_dir=$1
load_build_facts "$facts_dir"
package_dir=$2
shift 2

if $pack; then
  rm -rf "$package_dir"
  mkdir -p "$package_dir"
  log=$package_dir.log
  as_root=()
  if (($(id -u) != 0)); then
    need fakeroot fakeroot "packs as root"
    as_root=(fakeroot)
  fi
  # shellcheck disable=SC2154 # cpack, build_dir and config are facts that load_build_facts read
  (umask 022 && "${as_root[@]}" "$cpack" --config "$build_dir/CPackConfig.cmake" \
    ${config:+-C "$config"} -B "$package_dir") >"$log" 2>&1 || fail "cpack failed: $(cat "$log")"
fi

# expect_package FILE: the package FILE is in the package folder, and its FILE.sha256 beside it
# checks.
expect_package() {
  [[ -f $package_dir/$1 ]] || fail "no $1 in $package_dir: $(ls "$package_dir")"
  (cd "$package_dir" && sha256sum --check --quiet "$1.sha256") || fail "$1.sha256 does not check"
}
