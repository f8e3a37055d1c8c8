#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks the Windows zip that cpack made from a build folder: its checksum file, one top folder
# named for the project's version with the program, README.txt and the notices of the code of
# others in the program, as its link map records it, and the licence's text once there is one,
# side by side; a README.txt that Notepad shows as written (ASCII, CR LF line ends, no Markdown
# marks) with the Windows user's parts, complete in itself and true on Windows, naming the zip's
# version and the date of its time stamp TIME; and a packaged program that is stripped, keeps every
# property of the built one and carries the version information. That it passes every case of run/program_cases.sh's
# table, cpack checked before it kept the zip.
#
# usage: check_windows_packages.sh [--pack] FACTS_DIR PACKAGE_DIR TIME
#   (FACTS_DIR: the folder of the build's facts, <build>/<config> under a generator of several)
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
# shellcheck source=packages_to_check.sh
. "$tests/packages_to_check.sh"

time=$1
zip=$package_file_zip
top=${zip%.zip}
expect_package "$zip"

# MinGW-w64's runtime is in the program, under its upstream's notice for programs that hold it,
# COPYING.MinGW-w64-runtime.txt of its source package, which Debian's copyright file rewords:
# packing reads it from the sources' cache that the release fills, or, where that lacks the
# source, copies Debian's in its place, which NOTICES.txt says, and the check is skipped in part.
runtime=mingw-w64-x86-64-dev
own_notice=COPYING.MinGW-w64-runtime.txt
runtime_source=$(dpkg-query --show --showformat '${source:Package} ${source:Version}' \
  "$runtime") || fail "dpkg knows no $runtime, whose code the program holds"
read -r runtime_source runtime_version <<<"$runtime_source"
dsc=$sources_cache/${runtime_source}_${runtime_version#*:}.dsc
stand_in=()
[[ -f $dsc ]] && stand_in=(--own "$runtime=$own_notice")

# The program and README.txt, with the notices of the program's link map beside them, every
# text file of them named .txt: NOTICES.txt, each package's copyright file, and GCC's licence.
notices=$(expected_notices "$program.map" .txt --copies "${stand_in[@]}" GPL-3) || exit 1
licence=()
[[ -z $licence_file ]] || licence=("$(basename "$licence_file")")
expected=$({ printf '%s\n' README.txt difference.exe "$notices" "${licence[@]}" &&
  ! grep -q / <<<"$notices" || echo common-licenses/; } | sed "s|^|$top/|" | LC_ALL=C sort)
entries=$(unzip -Z1 "$package_dir/$zip" | LC_ALL=C sort)
[[ $entries == "$expected" ]] ||
  fail "$zip holds other entries than expected: $(diff <(echo "$expected") <(echo "$entries"))"

make_scratch
unzip -q "$package_dir/$zip" -d "$scratch" || fail "cannot unpack $zip"
# MinGW-w64's runtime, under the ZPL 2.1 with the notices of its upstream's file, and GCC's, under
# the GPL 3 or later with the GCC Runtime Library Exception; nothing under the LGPL.
check_notices "$zip" "$scratch/$top" "$program.map" "$scratch/$top/NOTICES.txt" "$notices" \
  --windows --package "$runtime" --package 'gcc-mingw-w64-x86-64-[a-z-]+' \
  --under '/usr/[^/]+-mingw32/lib/(crt[0-9a-z]*\.o|lib(mingw32|mingwex|msvcrt|kernel32)\.a)' \
  "ZPL-2\.1, with parts under licences whose notices $own_notice gives" \
  --under '/usr/lib/gcc/[^/]+-mingw32/.*/(crt(begin|end)\.o|libgcc(_eh)?\.a)' \
  'GPL-3\.0-or-later WITH GCC-exception-3\.1 \(the GCC Runtime Library Exception\)' \
  --licences GPL-3
skipped_in_part=""
notices_text=$(tr -d '\r' <"$scratch/$top/NOTICES.txt")
if ((${#stand_in[@]})); then
  upstream=$(awk '/^Checksums-Sha256:/ { listed = 1; next } listed && /^ / { print $3; next }
    { listed = 0 }' "$dsc" | grep '\.orig\.tar\.[a-z0-9]*$') || fail "$dsc names no upstream tarball"
  cmp -s <(tr -d '\r' <"$scratch/$top/$own_notice") \
    <(tar -xOf "$sources_cache/$upstream" --wildcards "*/COPYING.MinGW-w64-runtime/$own_notice") ||
    fail "$zip: $own_notice is not the one of $sources_cache/$upstream"
  grep -qx "$own_notice beside this file is the notice that $runtime's upstream" \
    <<<"$notices_text" || fail "$zip: NOTICES.txt does not name $own_notice: $notices_text"
else
  grep -q " copyright\.$runtime\.txt, Debian's, stands in for it\.$" <<<"$notices_text" ||
    fail "$zip: NOTICES.txt does not say that Debian's notice stands in for $own_notice:" \
      "$notices_text"
  skipped_in_part="$runtime's own notice, $own_notice, of its source, which the sources' cache"
  skipped_in_part+=" lacks ($dsc): the release fetches it"
fi
# Its bill of materials: MinGW-w64's copyright file is machine-readable, with licences that SPDX
# names and others that it does not, on Debian 12, 13 and unstable alike.
check_bill "$zip" "$program.map" "$scratch/$top/NOTICES.txt" \
  "pkg:generic/difference@$version?file_name=$zip" \
  'mingw-w64-x86-64-dev=id:LGPL-2.1-or-later' 'mingw-w64-x86-64-dev=name:public-domain'
program=$scratch/$top/difference.exe

bash "$tests/check_pe_image.sh" "$facts_dir" "$program" --stripped || exit 1
python3 "$tests/check_version_resource.py" "$wrestool" "$program" "$version" "$description" \
  >/dev/null || exit 1
readme=$scratch/$top/README.txt
LC_ALL=C grep -q '[^ -~'$'\r'']' "$readme" && fail "README.txt holds more than ASCII"
[[ $(grep -c $'\r$' "$readme") == "$(wc -l <"$readme")" ]] ||
  fail "README.txt has lines that do not end with CR LF"
marks=$(grep -E '`|\]\(|^#' "$readme") && fail "README.txt holds Markdown marks: $marks"
# Its version and release date, the day of the zip's time stamp; how to unpack the zip and run the
# program from the folder it makes, and from the one that holds it wherever unpacked.
released=$(TZ=UTC0 date -d "@$time" +%Y-%m-%d) || fail "no time: [$time]"
for expected in "This README came with difference $version, released on $released." \
  'On Windows' "tar -xf $zip" ".\\$top\\difference.exe" 'Extract All' 'Expand-Archive' \
  '.\difference.exe' 'Licence' 'Report a fault' 'Get-FileHash'; do
  grep -qF "$expected" "$readme" || fail "README.txt does not say [$expected]"
done
# Nothing that holds only on Linux or only for the source, and no section that it lacks.
found=$(grep -nE 'apt-get|dnf|zypper|SIGPIPE|uname|sha256sum|<version>|None is published' \
  "$readme") && fail "README.txt says what does not hold on Windows: $found"
while read -r section; do
  ! grep -qF "\"$section\"" "$readme" || grep -qx "$section"$'\r' "$readme" ||
    fail "README.txt refers to the section \"$section\", which it lacks"
done < <(sed -n 's/^## //p' "$source_dir/README.md")

if [[ -n $skipped_in_part ]]; then
  echo "$zip: checked, but for $skipped_in_part"
  exit 77
fi
echo "$zip: checked"
