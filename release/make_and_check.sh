#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# One job of the release: builds and packs the package workflow WORKFLOW's packages afresh, with
# every time stamp TIME, and checks each: its program's run (packing runs it), its entries, fields,
# time stamps, notices and linkage, and the verdict of its family's linter.
#
# usage: bash release/make_and_check.sh WORKFLOW TIME   (from the top of the checkout)
set -euo pipefail
# shellcheck source=../shell/common.sh
. shell/common.sh
workflow=$1 time=$2
# package: release, linux-<m>-package: linux-<m>-release.
preset=${workflow%package}release
package_dir=build/$workflow

cmake --preset "$preset"
cmake --build --preset "$preset"
rm -rf "$package_dir"
as_packer cpack --preset "$workflow"
load_build_facts "build/$preset"
bash "tests/check_${package_system}_packages.sh" "build/$preset" "$package_dir" "$time"

# The linters, each reported tag a failure. rpmlint's summary line says what it checked.
lint_lintian() {
  local report
  if ! report=$(lintian --pedantic --display-info --display-experimental \
      --fail-on error,warning,info,pedantic "$1" 2>&1) || grep -E '^[A-Z]: ' <<<"$report"; then
    fail "lintian reports on $1: $report"
  fi
  echo "$1: no lintian tags"
}
lint_rpmlint() {
  local report
  report=$(rpmlint --config packaging/rpmlint.toml "$1" 2>&1) || true
  if ! grep -q ' packages and 0 specfiles checked;' <<<"$report" ||
    grep -qE '^[^ ]+: [EW]: ' <<<"$report"; then
    fail "rpmlint reports on $1: $report"
  fi
  echo "$1: rpmlint finds nothing"
}
for family in $package_families; do
  file=package_file_$family lint=package_lint_$family
  [[ ${!lint} == none ]] || "lint_${!lint}" "$package_dir/${!file}"
done
