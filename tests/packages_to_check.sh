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
  # shellcheck disable=SC2154 # cpack, build_dir and config are facts that load_build_facts read
  as_packer "$cpack" --config "$build_dir/CPackConfig.cmake" ${config:+-C "$config"} \
    -B "$package_dir" >"$log" 2>&1 || fail "cpack failed: $(cat "$log")"
fi

# expect_package FILE: the package FILE is in the package folder, and its FILE.sha256 beside it
# checks.
expect_package() {
  [[ -f $package_dir/$1 ]] || fail "no $1 in $package_dir: $(ls "$package_dir")"
  (cd "$package_dir" && sha256sum --check --quiet "$1.sha256") || fail "$1.sha256 does not check"
}

# linked_files MAP: the files outside the build folder that went into the program whose link map
# is MAP, read here apart from packing's reading: each object linked whole and each archive that
# gave a member, by its path made absolute and normal, one a line, sorted. ld.bfd names each object
# that it loads after LOAD, gold each at the end of its input sections' lines, lld and mold each
# input section as FILE:(SECTION); ld.bfd and gold list the members at the start of a line, lld
# and mold as ARCHIVE(MEMBER):(SECTION). A map of none of those says so and returns 77.
linked_files() {
  local objects archives file build
  if grep -q '^LOAD /' "$1"; then
    objects=$(sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$1")
    archives=$(sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$1")
  elif grep -q '^ .* /[^ ]*:(' "$1"; then
    objects=$(sed -n 's/^ .* \(\/[^ ]*\.o\):(.*/\1/p' "$1")
    archives=$(sed -n 's/^ .* \(\/[^ (]*\.a\)([^ ]*):(.*/\1/p' "$1")
  else
    objects=$(awk '$NF ~ /^\/.*\.o$/ && $(NF - 1) ~ /^0x/ && $(NF - 2) ~ /^0x/ { print $NF }' "$1")
    archives=$(sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$1")
  fi
  if [[ -z $objects ]]; then
    echo "skipped: $1 is no link map that the check reads (ld.bfd's, gold's, lld's or mold's):" \
      "the notices of its program go unchecked" >&2
    return 77
  fi
  build=$(realpath -ms "$build_dir")
  printf '%s\n' "$objects" "$archives" | sed '/^$/d' | xargs -d '\n' realpath -ms | sort -u |
    while read -r file; do
      [[ $file == "$build"/* ]] || echo "$file"
    done
}

# expected_notices MAP [--no-licences]: the notices that a package holds for the program whose link
# map is MAP, one path a line, sorted: NOTICES; copyright.<package> for each Debian package that
# holds a file that linked_files reads in the map; and but with --no-licences,
# common-licenses/<licence> for each licence that those copyright files name, by the name of its
# text (GPL is a link to GPL-3 there). A map that linked_files cannot read returns 77.
expected_notices() {
  local files file packages package
  files=$(linked_files "$1") || return
  [[ -n $files ]] || fail "$1 shows nothing of others going in"
  # dpkg knows a file by the path that its packages gave it: with a merged /usr, maybe its real
  # one. It prints "package[:architecture][, package...]: path".
  packages=$(while read -r file; do
    dpkg-query --search "$file" 2>/dev/null || dpkg-query --search "$(realpath "$file")" ||
      fail "dpkg knows no package of $file"
  done <<<"$files" | sed 's/: \/.*//; s/, /\n/g' | sed 's/:.*//' | sort -u) || exit 1
  {
    echo NOTICES
    for package in $packages; do
      echo "copyright.$package"
      [[ ${2-} == --no-licences ]] ||
        grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' \
          "/usr/share/doc/$package/copyright" | xargs -r realpath | sed 's|^/usr/share/||'
    done
  } | LC_ALL=C sort -u
}

# check_notices PACKAGE FOLDER MAP [--no-licences] NOTICE... -- LISTED...: the notices in FOLDER,
# the package's documents, are those that the link map MAP expects, each copied from the
# machine; each NOTICE, an extended regular expression, matches one of them, and every
# copyright.<package> matches a NOTICE; NOTICES lists, as a line "  PATH", a file matching each
# LISTED, and names the C library's source where the program holds the library whole.
check_notices() {
  local package=$1 folder=$2 map=$3 licences="" expected found name pattern patterns=() matched
  shift 3
  if [[ ${1-} == --no-licences ]]; then
    licences=--no-licences
    shift
  fi
  while (($#)) && [[ $1 != -- ]]; do
    patterns+=("$1")
    shift
  done
  shift
  expected=$(expected_notices "$map" $licences) || exit 1
  found=$(cd "$folder" && find NOTICES copyright.* common-licenses -type f 2>/dev/null |
    LC_ALL=C sort)
  [[ $found == "$expected" ]] || fail "$package holds other notices than its program's link map" \
    "expects (- expected, + found):
$(diff <(echo "$expected") <(echo "$found"))"
  for name in $found; do
    case $name in
      copyright.*) cmp -s "$folder/$name" "/usr/share/doc/${name#copyright.}/copyright" ;;
      common-licenses/*) cmp -s "$folder/$name" "/usr/share/$name" ;;
    esac || fail "$package: $name is not the machine's"
  done
  for pattern in "${patterns[@]}"; do
    grep -Eqx "$pattern" <<<"$found" || fail "$package holds no $pattern: [$found]"
  done
  while read -r name; do
    matched=false
    for pattern in "${patterns[@]}"; do
      [[ $name =~ ^($pattern)$ ]] && matched=true
    done
    $matched || fail "$package holds the notice $name, of a package it was not expected to hold"
  done < <(grep '^copyright\.' <<<"$found")
  for pattern in "$@"; do
    grep -Eqx "  $pattern" "$folder/NOTICES" ||
      fail "$package: NOTICES lists no file $pattern: $(cat "$folder/NOTICES")"
  done
  # A program that holds the C library whole (a member of libc.a) has its source in the release,
  # which NOTICES names; any other, none.
  if grep -qx '/.*/libc\.a' <<<"$(linked_files "$map")"; then
    grep -Eqx 'glibc_[^ ]+\.dsc and the files that it names\.' "$folder/NOTICES" ||
      fail "$package: NOTICES names no source of the C library: $(cat "$folder/NOTICES")"
  elif grep -q 'glibc_' "$folder/NOTICES"; then
    fail "$package names a C library's source in NOTICES, though its program holds no libc.a"
  fi
}
