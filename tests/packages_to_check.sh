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

# linked_files MAP: the files that the GNU ld link map MAP shows going in (an archive that gave a
# member, an object linked whole), outside the build folder, one a line, sorted.
linked_files() {
  local files=() file build
  grep -q '^LOAD /.*\.o$' "$1" ||
    fail "$1 is no link map of ld.bfd's, which names the objects that it loads whole"
  build=$(realpath -ms "$build_dir")
  while read -r file; do
    [[ $file == "$build"/* ]] || files+=("$file")
  done < <({ sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$1" && sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$1"; } |
    xargs -d '\n' realpath -ms | sort -u)
  ((${#files[@]})) || fail "$1 shows nothing of others going in"
  printf '%s\n' "${files[@]}"
}

# linked_packages MAP: the Debian packages that hold a file of linked_files MAP, one a line, sorted.
linked_packages() {
  local files file
  files=$(linked_files "$1") || exit 1
  # dpkg knows a file by the path that its packages gave it: with a merged /usr, maybe its real
  # one. It prints "package[:architecture][, package...]: path".
  while read -r file; do
    dpkg-query --search "$file" 2>/dev/null || dpkg-query --search "$(realpath "$file")" ||
      fail "dpkg knows no package of $file"
  done <<<"$files" | sed 's/: \/.*//; s/, /\n/g' | sed 's/:.*//' | LC_ALL=C sort -u
}

# expected_notices MAP SUFFIX [--copies] [--own PACKAGE=FILE]... [LICENCE...]: the files of notices
# that a package holds for the program whose link map is MAP, one path a line, sorted: with
# --copies, NOTICES and copyright.<package> for each package of linked_packages MAP, or FILE in its
# place for a PACKAGE given with --own; and common-licenses/<LICENCE> for each LICENCE. SUFFIX
# (.txt, or '') ends each name but FILE.
expected_notices() {
  local map=$1 suffix=$2 copies=false stand_ins=() packages package file licence
  shift 2
  while [[ ${1-} == --* ]]; do
    case $1 in
      --copies) copies=true ;;
      --own) stand_ins+=("$2") && shift ;;
      *) fail "expected_notices: no option $1" ;;
    esac
    shift
  done
  {
    if $copies; then
      packages=$(linked_packages "$map") || exit 1
      echo "NOTICES$suffix"
      for package in $packages; do
        file=copyright.$package$suffix
        for licence in "${stand_ins[@]}"; do
          [[ ${licence%%=*} != "$package" ]] || file=${licence#*=}
        done
        echo "$file"
      done
    fi
    for licence; do
      echo "common-licenses/$licence$suffix"
    done
  } | LC_ALL=C sort
}

# licence_list LICENCE...: the licences as the notices list them, ", " between.
licence_list() {
  local IFS=, joined
  joined="$*"
  echo "${joined//,/, }"
}

# check_notices PACKAGE FOLDER MAP TEXT NOTICES [OPTION...]: the notices of the package PACKAGE, the
# files NOTICES (one path a line, relative to FOLDER, as expected_notices gives them) and TEXT,
# which names others' code (NOTICES, or the package's own copyright file), agree with the
# program's link map MAP and with what the options tell:
#   --windows             every file's lines end in CR LF (its text, without them, is the machine's)
#   --package PATTERN     a package that TEXT names matches PATTERN, an extended regular expression;
#                         it names those of linked_packages MAP, each matching one PATTERN
#   --under FILE LICENCE  a file of linked_files MAP matches FILE, and TEXT lists it under a line
#                         "under ...:" matching LICENCE; TEXT lists each file of the map so, under
#                         the LICENCE of a FILE that it matches
#   --licences LIST       TEXT says where the texts of the licences of LIST (", " between) are: in
#                         common-licenses/ beside it, where NOTICES holds them, or else in the
#                         system's /usr/share/common-licenses
# Each copyright.<package> of NOTICES is the machine's copyright file of the package, and each
# common-licenses/<licence> the machine's text. TEXT names the C library's source and tells how to
# relink the program where it holds the library whole (a member of libc.a), and otherwise neither.
check_notices() {
  local package=$1 folder=$2 map=$3 text=$4 notices=$5 windows=false packages=() unders=()
  local licences="" name plain original listed pattern found matched line heading file i where
  shift 5
  while (($#)); do
    case $1 in
      --windows) windows=true ;;
      --package) packages+=("$2") && shift ;;
      --under) unders+=("$2" "$3") && shift 2 ;;
      --licences) licences=$2 && shift ;;
      *) fail "check_notices: no option $1" ;;
    esac
    shift
  done
  for name in $notices "$text"; do
    [[ $name == /* ]] || name=$folder/$name
    [[ -f $name ]] || fail "$package holds no $name"
    if $windows; then
      [[ $(grep -c $'\r$' "$name") == "$(wc -l <"$name")" ]] ||
        fail "$package: $name has lines that do not end with CR LF"
    fi
  done
  for name in $notices; do
    plain=$name
    $windows && plain=${name%.txt}
    case $plain in
      copyright.*) original=/usr/share/doc/${plain#copyright.}/copyright ;;
      common-licenses/*) original=/usr/share/$plain ;;
      *) continue ;;
    esac
    cmp -s <(tr -d '\r' <"$folder/$name") "$original" || fail "$package: $name is not $original"
  done
  plain=$(tr -d '\r' <"$text")

  # The packages that TEXT names, as "NAME VERSION (source: ...):" lines, are the map's.
  found=$(sed -En 's/^ *([a-z0-9][a-z0-9+.-]*) [^ ]+ \(source: .*\):$/\1/p' <<<"$plain" |
    LC_ALL=C sort)
  listed=$(linked_packages "$map") || exit 1
  [[ $found == "$listed" ]] || fail "$package names other packages than its program's link map" \
    "shows (- the map's, + named): $(diff <(echo "$listed") <(echo "$found"))"
  for pattern in "${packages[@]}"; do
    grep -Eqx "$pattern" <<<"$found" || fail "$package names no package $pattern: [$found]"
  done
  while read -r name; do
    matched=false
    for pattern in "${packages[@]}"; do
      [[ $name =~ ^($pattern)$ ]] && matched=true
    done
    $matched || fail "$package names $name, a package it was not expected to hold"
  done <<<"$found"

  # Each file of the map, listed under the licence that it is told to be under.
  found=$(while IFS= read -r line; do
    if [[ $line =~ ^\ +under\ (.*):$ ]]; then
      heading=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ +(/[^ ]+)$ && -n ${heading-} ]]; then
      printf '%s\t%s\n' "${BASH_REMATCH[1]}" "$heading"
    else
      heading=""
    fi
  done <<<"$plain" | LC_ALL=C sort)
  listed=$(linked_files "$map") || exit 1
  [[ $(cut -f 1 <<<"$found") == "$listed" ]] || fail "$package lists other files than its" \
    "program's link map shows (- the map's, + listed): $(diff <(echo "$listed") \
      <(cut -f 1 <<<"$found"))"
  for ((i = 0; i < ${#unders[@]}; i += 2)); do
    grep -Eq "^${unders[i]}"$'\t' <<<"$found" ||
      fail "$package lists no file ${unders[i]}: $found"
  done
  while IFS=$'\t' read -r file heading; do
    matched=false
    for ((i = 0; i < ${#unders[@]}; i += 2)); do
      [[ $file =~ ^(${unders[i]})$ && $heading =~ ^(${unders[i + 1]})$ ]] && matched=true
    done
    $matched || fail "$package lists $file under \"$heading\", not as it was told to"
  done <<<"$found"

  # Where the licences' texts are.
  where=/usr/share/common-licenses
  grep -q '^common-licenses/' <<<"$notices" && where="common-licenses/ beside this file"
  found=$(tr '\n' ' ' <<<"$plain" | tr -s ' ' |
    sed -n "s/.*the licences' texts (\([^)]*\)) are in \([^.]*\)\.\( .*\)\{0,1\}$/\1 in \2/p")
  [[ $found == "$licences in $where" ]] ||
    fail "$package does not say that the licences' texts ($licences) are in $where: [$found]"
  for name in ${licences//,/}; do
    [[ -f /usr/share/common-licenses/$name ]] || fail "this system has no $name in $where"
  done

  # A program that holds the C library whole (a member of libc.a) has its source in the release,
  # which TEXT names, and can be relinked; any other, neither.
  if grep -q '^/.*/libc\.a(' "$map"; then
    grep -Eq '^ *glibc_[^ ]+\.dsc and the files that it names\.$' <<<"$plain" ||
      fail "$package names no source of the C library: $plain"
    grep -q '^ *To relink the program with a changed library' <<<"$plain" ||
      fail "$package does not say how to relink its program: $plain"
  else
    ! grep -q 'glibc_' <<<"$plain" ||
      fail "$package names a C library's source, though its program holds no libc.a"
    ! grep -q 'relink' <<<"$plain" ||
      fail "$package offers to relink its program, though the program holds no libc.a"
  fi
}
