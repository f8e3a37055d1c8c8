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

# linked_packages MAP: the Debian packages, one a line as dpkg names them (package[:architecture]),
# sorted, that hold a file that the program whose GNU ld link map is MAP shows going in (an archive
# that gave a member, an object linked whole), outside the build folder.
linked_packages() {
  local files=() file build
  grep -q '^LOAD /.*\.o$' "$1" ||
    fail "$1 is no link map of ld.bfd's, which names the objects that it loads whole"
  build=$(realpath -ms "$build_dir")
  while read -r file; do
    [[ $file == "$build"/* ]] || files+=("$file")
  done < <({ sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$1" && sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$1"; } |
    xargs -d '\n' realpath -ms | sort -u)
  ((${#files[@]})) || fail "$1 shows nothing of others going in"
  # dpkg knows a file by the path that its packages gave it: with a merged /usr, maybe its real
  # one. It prints "package[:architecture][, package...]: path".
  for file in "${files[@]}"; do
    dpkg-query --search "$file" 2>/dev/null || dpkg-query --search "$(realpath "$file")" ||
      fail "dpkg knows no package of $file"
  done | sed 's/: \/.*//; s/, /\n/g' | LC_ALL=C sort -u
}

# expected_notices MAP [--no-licences]: the notices that a package holds for the program whose GNU
# ld link map is MAP, one path a line, sorted: NOTICES; copyright.<package> for each Debian package
# of linked_packages; and but with --no-licences, common-licenses/<licence> for each licence that
# those copyright files name, by the name of its text (GPL is a link to GPL-3 there).
expected_notices() {
  local packages package
  packages=$(linked_packages "$1" | sed 's/:.*//' | sort -u) || exit 1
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
  if grep -q '^/.*/libc\.a(' "$map"; then
    grep -Eqx 'glibc_[^ ]+\.dsc and the files that it names\.' "$folder/NOTICES" ||
      fail "$package: NOTICES names no source of the C library: $(cat "$folder/NOTICES")"
  elif grep -q 'glibc_' "$folder/NOTICES"; then
    fail "$package names a C library's source in NOTICES, though its program holds no libc.a"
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
  packages=$(linked_packages "$map") || exit 1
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
