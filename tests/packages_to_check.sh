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

# This system, as its os-release names it: the vendor and distribution of the packages that gave
# a program code, which name them in its bill of materials (debian, debian-12).
system_vendor="" system_distro=""
if [[ -f /etc/os-release ]]; then
  # shellcheck source=/dev/null
  system_vendor=$(. /etc/os-release && echo "$ID")
  # shellcheck source=/dev/null
  system_distro=$(. /etc/os-release && echo "$ID-${VERSION_ID:-$VERSION_CODENAME}")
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

# owned_files MAP: for each file of linked_files MAP, dpkg's line "package[:architecture][,
# package...]: path", which names it by the path that its package gave it: with a merged /usr,
# maybe its real one.
owned_files() {
  local files file
  files=$(linked_files "$1") || return
  [[ -n $files ]] || fail "$1 shows nothing of others going in"
  while read -r file; do
    dpkg-query --search "$file" 2>/dev/null || dpkg-query --search "$(realpath "$file")" ||
      fail "dpkg knows no package of $file"
  done <<<"$files"
}

# linked_packages MAP [--qualified]: the Debian packages that hold a file of linked_files MAP, one
# a line, sorted; with --qualified, as dpkg names them, a multiarch one with its architecture.
linked_packages() {
  local unqualified='s/:.*//'
  [[ ${2-} == --qualified ]] && unqualified=''
  owned_files "$1" | sed 's/: \/.*//; s/, /\n/g' | sed "$unqualified" | LC_ALL=C sort -u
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
      packages=$(linked_packages "$map") || return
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
#   --under FILE LICENCE  a file of linked_files MAP, by its package's path, matches FILE, and
#                         TEXT lists it under a line "under ...:" matching LICENCE; TEXT lists each
#                         file of the map so, under the LICENCE of a FILE that it matches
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
  listed=$(linked_packages "$map") || return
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
  # By their packages' paths, whichever the linker was given.
  listed=$(owned_files "$map" | sed 's/^.*: //' | LC_ALL=C sort) || return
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
  if grep -qx '/.*/libc\.a' <<<"$(linked_files "$map")"; then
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

# check_bill PACKAGE MAP NOTICES PURL [LICENCE...]: beside the package PACKAGE of the package folder
# is its bill of materials, PACKAGE.cdx.json, of CycloneDX 1.6, dated with the packages' time stamp
# TIME: its main component the program, difference of the build's version, whose package URL is
# PURL, with PACKAGE's SHA-256 and the build's licence; and a component for each Debian package of
# the program's link map MAP, of the version and architecture that dpkg gives, by a deb package URL
# of this system (as os-release names it), with its source package and any that its Built-Using
# names, each a dependency of the program. The sources that NOTICES, the package's notices, names
# as in the release are the bill's too. A component whose copyright file is of Debian's
# machine-readable format has licences, with each LICENCE (PATTERN=KIND:VALUE, KIND id, name or
# expression) where its name matches PATTERN; one of another format has none.
check_bill() {
  local package=$1 map=$2 notices=$3 purl=$4 bill found expected packages name fields source
  local built_using ancestor licence entry format compared kinds shown lines=()
  shift 4
  bill=$package_dir/$package.cdx.json
  [[ -f $bill ]] || fail "no bill of materials beside $package: $(ls "$package_dir")"
  # Its content, a line a fact, in words that a shell compares; what lines cannot show (each
  # package URL reads back as the fields beside it, each reference names what it refers to) is
  # checked on the way.
  found=$(python3 - "$bill" <<'READ'
import json, re, sys, urllib.parse
bom = json.load(open(sys.argv[1], encoding='utf-8'))
def fail(message):
    sys.exit(f'{sys.argv[1]}: {message}')
def purl(text, type_, name, version):
    match = re.fullmatch(r'pkg:([a-z]+)/(?:([^/@?]+)/)?([^/@?]+)@([^?#/]+)\?([^#]+)', text)
    if not match or match[1] != type_ or urllib.parse.unquote(match[3]) != name or \
            urllib.parse.unquote(match[4]) != version or '+' in match[4]:
        fail(f'the package URL {text} is not of the {type_} {name} {version}')
    pairs = [urllib.parse.unquote(pair).split('=', 1) for pair in match[5].split('&')]
    if [key for key, _ in pairs] != sorted(key for key, _ in pairs):
        fail(f'the qualifiers of {text} are not in order')
    return match[2], dict(pairs)
print('bill', bom['bomFormat'], bom['specVersion'], bom['version'])
if not re.fullmatch(r'urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}',
                    bom['serialNumber']):
    fail(f'its serial number {bom["serialNumber"]} is no name-based UUID')
print('timestamp', bom['metadata']['timestamp'])
main = bom['metadata']['component']
if main['bom-ref'] != main['purl']:
    fail('its program is referred to by another name than its package URL')
print('main', main['type'], main['name'], main['version'], main['purl'])
for digest in main['hashes']:
    print('hash', digest['alg'], digest['content'])
names = {}
for component in [main] + bom.get('components', []):
    name = component['name']
    for licence in component.get('licenses', []):
        if 'expression' in licence:
            print('licence', name, 'expression', licence['expression'])
        else:
            kind = 'id' if 'id' in licence['license'] else 'name'
            print('licence', name, kind, licence['license'][kind])
    if component is main:
        continue
    vendor, qualifiers = purl(component['purl'], 'deb', name, component['version'])
    if component['bom-ref'] != component['purl'] or component['purl'] in names:
        fail(f'{name} is referred to by another name than its package URL, or twice')
    names[component['purl']] = name
    print('component', name, component['version'], qualifiers['arch'])
    print('system', name, vendor, qualifiers['distro'])
    sources = []
    for ancestor in component['pedigree']['ancestors']:
        source_vendor, source_qualifiers = purl(ancestor['purl'], 'deb', ancestor['name'],
                                                ancestor['version'])
        if (source_vendor, source_qualifiers) != (vendor, dict(qualifiers, arch='source')):
            fail(f'the source {ancestor["purl"]} of {name} is not of its system')
        print('source', name, ancestor['name'], ancestor['version'])
        # A source package's files are named without its version's epoch.
        sources.append(f'{ancestor["name"]}_{ancestor["version"].split(":")[-1]}.dsc')
    for reference in component.get('externalReferences', []):
        if reference['url'] not in sources:
            fail(f'{name} refers to {reference["url"]}, which is none of its sources\' .dsc')
        print('reference', reference['type'], reference['url'])
[dependencies] = bom['dependencies']
if dependencies['ref'] != main['bom-ref']:
    fail("its dependencies are not the program's")
for ref in dependencies['dependsOn']:
    print('depends', names[ref])
READ
) || fail "$package's bill of materials cannot be read"

  # What it must say, as the build's facts, the package, dpkg, NOTICES and this system give it.
  [[ -n $system_vendor ]] || fail "no /etc/os-release names this system"
  packages=$(linked_packages "$map" --qualified) || return
  lines=("bill CycloneDX 1.6 1" "timestamp $(TZ=UTC0 date -d "@$time" +%Y-%m-%dT%H:%M:%SZ)"
    "main application difference $version $purl"
    "hash SHA-256 $(cut -d ' ' -f 1 "$package_dir/$package.sha256")"
    "licence difference expression $licence_field")
  for name in $packages; do
    fields=$(dpkg-query --show --showformat='${Package} ${Version} ${Architecture}' "$name") ||
      fail "dpkg knows no package $name"
    lines+=("component $fields" "system ${fields%% *} $system_vendor $system_distro"
      "depends ${fields%% *}")
  done
  mapfile -t -O "${#lines[@]}" lines < <(grep -o 'glibc_[^ ]*\.dsc' "$notices" |
    sed 's/^/reference source-distribution /')
  expected=$(printf '%s\n' "${lines[@]}" | LC_ALL=C sort)
  kinds='bill|timestamp|main|hash|licence difference|component|system|depends|reference'
  compared=$(grep -E "^($kinds) " <<<"$found" | LC_ALL=C sort)
  [[ $compared == "$expected" ]] ||
    fail "$package's bill of materials says other than expected (- expected, + found):
$(diff <(echo "$expected") <(echo "$compared"))"

  # Each component's sources: its own, and the others that its Built-Using names. Its licences.
  format='Format: https?://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/?'
  shown="\${Package}\n\${source:Package} \${source:Version}\n\${Built-Using}"
  for name in $packages; do
    fields=$(dpkg-query --show --showformat="$shown" "$name") || fail "dpkg knows no package $name"
    { read -r name && read -r source && read -r built_using; } <<<"$fields"
    grep -qxF "source $name $source" <<<"$found" ||
      fail "$package's bill of materials gives $name no source $source:" \
        "$(grep "^source $name " <<<"$found")"
    while read -r ancestor; do
      [[ $ancestor == "$source" ||
        ", $built_using," == *", ${ancestor% *} (= ${ancestor#* }),"* ]] ||
        fail "$package's bill of materials gives $name the source $ancestor, which neither is its" \
          "source nor does its Built-Using name it ($built_using)"
    done < <(sed -n "s/^source $name //p" <<<"$found")
    if head -n 1 "/usr/share/doc/$name/copyright" | grep -Eqx "$format"; then
      grep -q "^licence $name " <<<"$found" ||
        fail "$package's bill of materials gives $name no licence, which its copyright file names"
      for licence in "$@"; do
        entry=${licence#*=}
        [[ ! $name =~ ^(${licence%%=*})$ ]] || grep -qxF "licence $name ${entry/:/ }" <<<"$found" ||
          fail "$package's bill of materials does not give $name the licence $entry:" \
            "$(grep "^licence $name " <<<"$found")"
      done
    elif grep -q "^licence $name " <<<"$found"; then
      fail "$package's bill of materials gives $name licences, which no machine-readable" \
        "copyright file names: $(grep "^licence $name " <<<"$found")"
    fi
  done
  echo "$package: its bill of materials names $(wc -w <<<"$packages") packages"
}
