#!/usr/bin/env bash
# Gets into CACHE each Debian source package that a record of RECORD... names as going with its
# program ("source NAME VERSION", as packaging/link_notices.cmake writes them when packing), whole:
# its .dsc and every file that the .dsc names, each of the size and SHA-256 that its
# Checksums-Sha256 gives. A cached package that checks is used as it is, with no network; one that
# does not is fetched through apt from every archive of this machine's own apt sources, in an apt
# state of its own (apt checks the .dsc against the archive's signed index), checked beside the
# cache and renamed into it file by file, so that a run beside it never sees a half file. Prints,
# for each file, "NAME VERSION PATH", PATH in CACHE. A version that no archive gives fails, named;
# no other version stands in for it.
#
# usage: bash release/fetch_sources.sh CACHE RECORD...
set -euo pipefail
# shellcheck source=../shell/common.sh
. "$(dirname "$0")/../shell/common.sh"
(($# >= 2)) || fail "usage: fetch_sources.sh CACHE RECORD..."
cache=$1
shift
need apt-get apt "fetches the sources"
# The cached sources are published as they are: readable by all, whatever the caller's umask.
umask 022
mkdir -p "$cache" || fail "cannot make the sources' cache $cache"

named=()
for record; do
  [[ -f $record ]] || fail "no record of what went into a program, $record: pack it with dpkg"
  mapfile -t -O "${#named[@]}" named < <(awk '$1 == "source" { print $2, $3 }' "$record")
  grep -q '^source ' "$record" || fail "$record names no source to go with its program"
done
mapfile -t named < <(printf '%s\n' "${named[@]}" | LC_ALL=C sort -u)

# checked FOLDER NAME VERSION: prints the names of the files of NAME's source package VERSION, its
# .dsc last, where FOLDER holds them all as its .dsc gives them; else what is wrong, failing.
checked() {
  local folder=$1 name=$2 version=$3 dsc listed sum size file files=()
  # A source package's files are named without the version's epoch.
  dsc=${name}_${version#*:}.dsc
  [[ -f $folder/$dsc ]] || { echo "no $dsc" && return 1; }
  awk -v name="$name" -v version="$version" '$1 == "Source:" && $2 == name { source = 1 }
    $1 == "Version:" && $2 == version { ours = 1 } END { exit !(source && ours) }' \
    "$folder/$dsc" || { echo "$dsc is not of $name $version" && return 1; }
  listed=$(awk '/^Checksums-Sha256:/ { listed = 1; next } listed && /^ / { print; next }
    { listed = 0 }' "$folder/$dsc")
  [[ -n $listed ]] || { echo "$dsc lists no files with their SHA-256" && return 1; }
  while read -r sum size file; do
    [[ $file =~ ^[A-Za-z0-9][A-Za-z0-9.+~_-]*$ ]] ||
      { echo "$dsc names a file [$file] that cannot be in the cache" && return 1; }
    [[ -f $folder/$file ]] || { echo "no $file, which $dsc names" && return 1; }
    [[ $(stat -L -c %s "$folder/$file") == "$size" ]] ||
      { echo "$file is not of the size that $dsc gives" && return 1; }
    [[ $(sha256sum <"$folder/$file") == "$sum  -" ]] ||
      { echo "$file is not of the SHA-256 that $dsc gives" && return 1; }
    files+=("$file")
  done <<<"$listed"
  printf '%s\n' "${files[@]}" "$dsc"
}

# Fetching: apt with a state of its own, whose sources are this machine's (as its configuration
# names them: the one-line list and the deb822 parts), every archive they list, as sources.
work=""
trap '[[ -z $work ]] || rm -rf "$work"' EXIT
apt_private=()
prepare_apt() {
  local list parts file
  work=$(mktemp -d "$cache/.fetching.XXXXXX") || fail "cannot make a folder in $cache"
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  mkdir -p "$work/sources.list.d" "$work/state/lists/partial" "$work/cache/archives/partial"
  for file in "${list-}" "${parts-}"*.list; do
    [[ ! -f $file ]] || cat "$file"
  done | sed -n 's/^[[:space:]]*deb\(-src\)\{0,1\}[[:space:]]/deb-src /p' | awk '!seen[$0]++' \
    >"$work/sources.list"
  for file in "${parts-}"*.sources; do
    [[ ! -f $file ]] || cat "$file"
    echo
  done | awk 'function end() { if (types && !disabled) printf "%s\n", stanza
      stanza = ""; types = disabled = 0 }
    /^#/ { next }
    /^[[:space:]]*$/ { end(); next }
    tolower($1) == "types:" { types = / deb( |$)| deb-src( |$)/; $0 = "Types: deb-src" }
    tolower($1) == "enabled:" && tolower($2) == "no" { disabled = 1 }
    { stanza = stanza $0 "\n" }
    END { end() }' >"$work/sources.list.d/machine.sources"
  apt_private=(apt-get -o "Dir::State=$work/state" -o "Dir::Cache=$work/cache"
    -o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=$work/sources.list.d")
  # As root, apt hands fetching to a user of its own, who cannot enter a cache in root's home:
  # root fetches itself, as any other user does, and what it fetches is checked all the same.
  (($(id -u) != 0)) || apt_private+=(-o APT::Sandbox::User=root)
  # An archive that cannot be read is named; a version that none of the others gives fails below.
  "${apt_private[@]}" update >&2 ||
    echo "warning: apt cannot read every archive of this machine's apt sources" >&2
}

# fetch NAME VERSION: NAME's source package VERSION, checked beside the cache, then in it.
fetch() {
  local name=$1 version=$2 download staged result file files
  [[ -n $work ]] || prepare_apt
  # A folder of each version's own: what apt gets from a file: archive are links to the archive's
  # files, which a copy into the same folder for the next version would write through.
  download=$work/download-$name-$version staged=$work/staged-$name-$version
  mkdir -p "$download" "$staged"
  # Copies of the package's files that the cache has, which apt keeps where they check (an
  # upstream tarball shared by two versions is fetched once) and fetches anew where not.
  for file in "$cache/${name}_"*; do
    [[ ! -f $file ]] || cp -- "$file" "$download/" || fail "cannot copy $file into $download"
  done
  if ! result=$(cd "$download" &&
      "${apt_private[@]}" source --download-only --only-source "$name=$version" 2>&1); then
    fail "$name $version cannot be fetched from this machine's apt sources (apt-get source" \
      "says: $(grep "^E: " <<<"$result" | paste -sd " " || tail -n 1 <<<"$result"))"
  fi
  echo "$result" >&2
  # Copied, not moved: what apt gets from a file: archive are links to its files.
  files=$(checked "$download" "$name" "$version") ||
    fail "$name $version, as fetched, does not check: $files"
  while read -r file; do
    cp -- "$download/$file" "$staged/" || fail "cannot write $staged/$file"
  done <<<"$files"
  result=$(checked "$staged" "$name" "$version") ||
    fail "$name $version, as copied beside the cache, does not check: $result"
  # Each file whole in one rename, the .dsc last.
  while read -r file; do
    mv -f -- "$staged/$file" "$cache/$file" || fail "cannot put $file into $cache"
  done <<<"$files"
}

for source in "${named[@]}"; do
  read -r name version <<<"$source"
  [[ $name =~ ^[a-z0-9][a-z0-9.+-]+$ && $version =~ ^[A-Za-z0-9.+~:-]+$ ]] ||
    fail "no Debian source package can be named [$source]"
  if files=$(checked "$cache" "$name" "$version"); then
    echo "$name $version: from the cache, checked" >&2
  else
    echo "$name $version: not whole in the cache ($files): fetching it" >&2
    fetch "$name" "$version"
    files=$(checked "$cache" "$name" "$version") ||
      fail "$name $version, put into the cache, does not check: $files"
  fi
  while read -r file; do
    printf '%s %s %s\n' "$name" "$version" "$cache/$file"
  done <<<"$files"
done
