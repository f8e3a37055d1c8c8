#!/usr/bin/env bash
# One job of the release: builds and packs the package workflow WORKFLOW's packages afresh, with
# every time stamp TIME, and checks each: its program's run (packing runs it), its entries, fields,
# time stamps, notices and linkage, and lintian's and rpmlint's verdicts.
#
# usage: bash release/make_and_check.sh WORKFLOW TIME   (from the top of the checkout)
set -euo pipefail
# shellcheck source=../shell/common.sh
. shell/common.sh
workflow=$1 time=$2
# package: release, linux-<m>-package: linux-<m>-release.
preset=${workflow%package}release
build_dir=build/$preset package_dir=build/$workflow

cmake --preset "$preset"
cmake --build --preset "$preset"
rm -rf "$package_dir"
as_packer cpack --preset "$workflow"
generators=$(build_fact "$build_dir" package_generators)
if [[ $generators == ZIP ]]; then
  bash tests/check_windows_package.sh "$build_dir" "$package_dir"
else
  bash tests/check_linux_packages.sh "$build_dir" "$package_dir" "$time"
fi

for package in "$package_dir"/*.deb; do
  [[ -e $package ]] || continue
  if ! report=$(lintian --pedantic --display-info --display-experimental \
      --fail-on error,warning,info,pedantic "$package" 2>&1) || grep -E '^[A-Z]: ' <<<"$report"
  then
    fail "lintian reports on $package: $report"
  fi
  echo "$package: no lintian tags"
done
# rpmlint's summary line says what it checked; any error or warning fails.
for package in "$package_dir"/*.rpm; do
  [[ -e $package ]] || continue
  report=$(rpmlint --config packaging/rpmlint.toml "$package" 2>&1) || true
  if ! grep -q ' packages and 0 specfiles checked;' <<<"$report" ||
    grep -qE '^[^ ]+: [EW]: ' <<<"$report"; then
    fail "rpmlint reports on $package: $report"
  fi
  echo "$package: rpmlint finds nothing"
done
