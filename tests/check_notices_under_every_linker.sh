#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Builds and packs the source in a folder of its own for each linker of the table below, linked as
# a builder links with LDFLAGS, and checks those packages as every package is checked: their
# notices must be those that the linker's map shows going in, and the record of what went in and
# the tarball's NOTICES must read the same whatever the linker. A linker or compiler that is not installed is skipped with its
# reason, and the test with it; one that links no program here as this machine's are linked (gold
# makes no static PIE, a cross compiler finds no lld or mold) is not tried, which the test says. A
# linker whose map is of no format that packing reads, the table's stand-in (ld.bfd, its map
# emptied), packs all the same, with a warning, and the check skips its notices, saying why.
#
# usage: check_notices_under_every_linker.sh FACTS_DIR COMPILER [TOOLCHAIN_FILE]
#   FACTS_DIR, COMPILER, TOOLCHAIN_FILE: a Linux build's facts folder, its C++ compiler and, for a
#   cross build, its toolchain file
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
load_build_facts "$1"
build_compiler=$2
toolchain=${3-}
if [[ -n $emulator && -z $toolchain ]]; then
  echo "skipped: a cross build configured without a toolchain file (as dh configures one), whose" \
    "settings a build of the test's own does not repeat"
  exit 77
fi
make_scratch
time=1767225600
skipped=()
yardstick=""
rows=0

# probe COMPILER FLAGS...: whether COMPILER links a program as this machine's programs are linked,
# with FLAGS; where it does not, prints the first line of its complaint.
probe() {
  local compiler=$1 linkage
  shift
  echo 'int main() { return 0; }' >"$scratch/probe.cpp"
  for linkage in -pie "-$portable_linkage"; do
    "$compiler" "$@" "$linkage" "$scratch/probe.cpp" -o "$scratch/probe" \
      2>"$scratch/probe.log" || { head -n 1 "$scratch/probe.log"; return 1; }
  done
}

# build_and_pack FOLDER COMPILER LDFLAGS: configures and builds the source into FOLDER/build with
# the C++ compiler COMPILER (in a cross build, its toolchain's, which names it) and LDFLAGS, and
# none of the builder's CXXFLAGS, which may be another compiler's; packs it into FOLDER/packages,
# and sets build and packages to the two folders.
build_and_pack() {
  local folder=$1 compiler=$2 flags=$3 cross=() what="$2 and LDFLAGS=$3"
  build=$folder/build
  packages=$folder/packages
  mkdir -p "$folder"
  [[ -z $toolchain ]] || cross=(--toolchain "$toolchain" -DDIFFERENCE_LINUX_MACHINE="$machine")
  CXX=$compiler CXXFLAGS="" LDFLAGS=$flags "$cmake" -S "$source_dir" -B "$build" \
    -DCMAKE_BUILD_TYPE=Release "${cross[@]}" >"$build.log" 2>&1 ||
    fail "configuring with $what fails: $(cat "$build.log")"
  "$cmake" --build "$build" >"$build.log" 2>&1 ||
    fail "the build with $what fails: $(cat "$build.log")"
  SOURCE_DATE_EPOCH=$time as_packer "$cpack" --config "$build/CPackConfig.cmake" \
    -B "$packages" >"$packages.log" 2>&1 ||
    fail "packing the build with $what fails: $(cat "$packages.log")"
}

# linker PROGRAM PACKAGE COMPILER LDFLAGS: links with PROGRAM, the linker that LDFLAGS name, of
# Debian's PACKAGE, driven by COMPILER (- for the build's own), packs, and checks the packages; the
# record of what went into each package's program, and the tarball's NOTICES, must be the first
# linker's.
linker() {
  local program=$1 package=$2 compiler=$3 flags=$4 name refusal status=0 record
  [[ $compiler != - ]] || compiler=$build_compiler
  name="$program ($compiler $flags)"
  if ! command -v "$program" >/dev/null; then
    skipped+=("$name: $program is not installed (Debian's $package)")
    return
  elif [[ $compiler != "$build_compiler" && -n $toolchain ]]; then
    echo "$name: not tried: a cross build's compiler is its toolchain's"
    return
  elif ! command -v "$compiler" >/dev/null; then
    skipped+=("$name: $compiler is not installed")
    return
  fi
  # shellcheck disable=SC2086 # LDFLAGS, a word each, as the compiler gets them
  if ! refusal=$(probe "$compiler" $flags); then
    echo "$name: not tried: it links no program here as this machine's are linked: $refusal"
    return
  fi
  rows=$((rows + 1))
  build_and_pack "$scratch/$rows" "$compiler" "$flags"
  bash "$tests/check_linux_packages.sh" "$build" "$packages" "$time" >"$packages.check" 2>&1 ||
    status=$?
  case $status in
    0) ;;
    77)
      # A map that the check cannot read is one that packing could not read either.
      ! grep -q 'is no link map that the check reads' "$packages.check" ||
        grep -q 'cannot be gathered' <<<"$(unwrapped "$packages.log")" ||
        fail "$name: packing read the map that the check cannot: $(cat "$packages.check")"
      skipped+=("$name: the package check was skipped in part: $(cat "$packages.check")")
      return
      ;;
    *) fail "$name: the packages fail their check: $(cat "$packages.check")" ;;
  esac
  # What went in, package by package, and the tarball's NOTICES, which names each file by its
  # package's path: the first linker's, to the line, but for the record's comments.
  record=$(cd "$(build_fact "$build" linked_packages_dir)" && grep -v '^#' ./*.txt) ||
    fail "$name: packing wrote no record of what went in"
  notices=$(tar -xOf "$packages/$(build_fact "$build" package_file_tarball)" --wildcards \
    '*/NOTICES') || fail "$name: its tarball holds no NOTICES"
  if [[ -z $yardstick ]]; then
    yardstick=$name
    yardstick_record=$record
    yardstick_notices=$notices
  elif [[ $record != "$yardstick_record" ]]; then
    fail "$name records other packages going in than $yardstick (- $yardstick, + $name):
$(diff <(echo "$yardstick_record") <(echo "$record"))"
  elif [[ $notices != "$yardstick_notices" ]]; then
    fail "$name's tarball's NOTICES is not $yardstick's (- $yardstick, + $name):
$(diff <(echo "$yardstick_notices") <(echo "$notices"))"
  fi
  echo "$name: packed, and its packages hold the notices that its map shows"
}

# unread_map: a stand-in for a linker whose map is of no format that packing reads: ld.bfd, whose
# map is emptied once it is written. The packages are made, with a warning, and their check skips
# the notices, saying why.
unread_map() {
  local real_linker map
  real_linker=$("$build_compiler" -fuse-ld=bfd -print-prog-name=ld.bfd)
  mkdir "$scratch/unread-linker"
  cat >"$scratch/unread-linker/ld" <<LINKER
#!/bin/sh
"$real_linker" "\$@" || exit
for argument; do
  case \$argument in -Map=*) : >"\${argument#-Map=}" ;; esac
done
LINKER
  chmod +x "$scratch/unread-linker/ld"
  build_and_pack "$scratch/unread" "$build_compiler" "-B$scratch/unread-linker/"
  map=$build/portable/difference.map
  [[ -f $map && ! -s $map ]] || fail "the stand-in linker left no empty map $map"
  local reason="$map is no link map of ld.bfd's, gold's, lld's or mold's, which name what went in"
  grep -qF "The notices of others' code in the program cannot be gathered: $reason." \
    <<<"$(unwrapped "$packages.log")" ||
    fail "packing with an unread map does not warn that [$reason]: $(cat "$packages.log")"
  local status=0
  bash "$tests/check_linux_packages.sh" "$build" "$packages" "$time" >"$packages.check" 2>&1 ||
    status=$?
  if ((status != 77)) ||
    ! grep -qF "skipped: $map is no link map that the check reads" "$packages.check"; then
    fail "the check of packages with an unread map does not skip, saying why (status" \
      "$status): $(cat "$packages.check")"
  fi
  echo "a map of no known format: packed with a warning, and the check skips its notices"
}

# The linkers, one a row: the linker, its Debian package, the compiler that drives it (- for the
# build's own), and the LDFLAGS that make it link, as a builder gives them.
linker ld.bfd binutils - -fuse-ld=bfd
linker ld.gold binutils - -fuse-ld=gold
linker ld.lld lld - -fuse-ld=lld
linker ld.mold mold - -fuse-ld=mold
linker ld.lld lld clang++ "-flto=thin -fuse-ld=lld"
unread_map

if ((${#skipped[@]})); then
  printf 'skipped: %s\n' "${skipped[@]}"
  exit 77
fi
