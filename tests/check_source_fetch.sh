#!/usr/bin/env bash
# Checks release/fetch_sources.sh, which gets the sources that the tarballs carry, against two
# archives made here, in the place of the machine's apt sources: one in a one-line list, one in a
# deb822 source (as Debian's main and security archives are listed), each with a version of one
# made-up source package, both of one upstream tarball. In turn:
# - into an empty cache, the records' two versions come whole, each file as its archive holds it,
#   the shared one once, and nothing else is left in the cache, nor written into the archives;
# - with the archives gone, the cache alone gives them again;
# - a cached file altered (a byte changed, or cut short) is fetched anew; with the archives gone,
#   it is refused, naming it;
# - a version that no archive has, a record that names no source, and a missing record fail,
#   naming them;
# - two runs at once into an empty cache both get every file whole.
#
# usage: check_source_fetch.sh
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
for tool in apt-get=apt dpkg-source=dpkg-dev dpkg-scansources=dpkg-dev; do
  if ! command -v "${tool%=*}" >/dev/null; then
    echo "skipped: ${tool%=*} not found, with which the archives are made and read:" \
      "install Debian's ${tool#*=}"
    exit 77
  fi
done
make_scratch
fetch=$tests/../release/fetch_sources.sh
archives=$scratch/archives

# The made-up source package fixture-lib of one upstream tarball, in version 1.0-1 in the main
# archive and 1.0-1+fix1 in the security archive.
mkdir -p "$scratch/made/fixture-lib-1.0/debian/source" "$archives/main" "$archives/security"
cd "$scratch/made" || exit 1
echo "the upstream source" >fixture-lib-1.0/README
tar -czf fixture-lib_1.0.orig.tar.gz fixture-lib-1.0/README
echo '3.0 (quilt)' >fixture-lib-1.0/debian/source/format
cat >fixture-lib-1.0/debian/control <<'CONTROL'
Source: fixture-lib
Maintainer: Nobody <nobody@example.invalid>
Standards-Version: 4.6.2

Package: libfixture-dev
Architecture: any
Description: made-up library
 Made up for a test.
CONTROL
for made in 1.0-1=main 1.0-1+fix1=security; do
  printf '%s\n' "fixture-lib (${made%=*}) unstable; urgency=medium" "" "  * Made up." "" \
    " -- Nobody <nobody@example.invalid>  Thu, 01 Jan 2026 00:00:00 +0000" \
    >fixture-lib-1.0/debian/changelog
  dpkg-source --build fixture-lib-1.0 >/dev/null 2>&1 || fail "dpkg-source cannot build ${made%=*}"
  cp "fixture-lib_${made%=*}".* fixture-lib_1.0.orig.tar.gz "$archives/${made#*=}/"
  (cd "$archives/${made#*=}" && dpkg-scansources . >Sources 2>/dev/null) ||
    fail "dpkg-scansources cannot index the ${made#*=} archive"
done
cd "$scratch" || exit 1

# The machine's apt sources, as apt's configuration names them, are the two archives.
mkdir "$scratch/sources.list.d"
echo "deb [trusted=yes] file:$archives/main ./" >"$scratch/sources.list"
printf '%s\n' "# The second archive." "Types: deb" "URIs: file:$archives/security" "Suites: ./" \
  "Trusted: yes" >"$scratch/sources.list.d/security.sources"
printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "%s";\n' "$scratch/sources.list" \
  "$scratch/sources.list.d" >"$scratch/apt.conf"
export APT_CONFIG=$scratch/apt.conf

# The records, as packing writes them: the C library's, and a cross one's that names its source as
# Built-Using; and those that name what no archive has, or no source.
printf '%s\n' "# what went into the native program" \
  "package libfixture-dev 1.0-1 amd64 fixture-lib 1.0-1" "source fixture-lib 1.0-1" >native.txt
printf '%s\n' \
  "package libfixture-dev-cross 1.0-1cross1 all fixture-cross 3 fixture-lib=1.0-1+fix1" \
  "source fixture-lib 1.0-1+fix1" >cross.txt
printf '%s\n' "package libfixture-dev 1.0-2 amd64 fixture-lib 1.0-2" "source fixture-lib 1.0-2" \
  >unknown.txt
printf '%s\n' "package libfixture-dev 1.0-1 amd64 fixture-lib 1.0-1" >sourceless.txt

# expect_fetched CACHE OUT: OUT, what a run printed, names the records' files in CACHE, which holds
# them as the archives do, and nothing else.
expect_fetched() {
  local cache=$1 file
  [[ $(LC_ALL=C sort "$2") == "$(printf '%s\n' \
    "fixture-lib 1.0-1 $cache/fixture-lib_1.0-1.debian.tar.xz" \
    "fixture-lib 1.0-1 $cache/fixture-lib_1.0-1.dsc" \
    "fixture-lib 1.0-1 $cache/fixture-lib_1.0.orig.tar.gz" \
    "fixture-lib 1.0-1+fix1 $cache/fixture-lib_1.0-1+fix1.debian.tar.xz" \
    "fixture-lib 1.0-1+fix1 $cache/fixture-lib_1.0-1+fix1.dsc" \
    "fixture-lib 1.0-1+fix1 $cache/fixture-lib_1.0.orig.tar.gz")" ]] ||
    fail "the run printed [$(cat "$2")]"
  [[ $(cd "$cache" && LC_ALL=C ls -A) == "$(printf '%s\n' fixture-lib_1.0-1+fix1.debian.tar.xz \
    fixture-lib_1.0-1+fix1.dsc fixture-lib_1.0-1.debian.tar.xz fixture-lib_1.0-1.dsc \
    fixture-lib_1.0.orig.tar.gz)" ]] || fail "the cache holds [$(ls -A "$cache")]"
  for file in fixture-lib_1.0-1.debian.tar.xz fixture-lib_1.0-1.dsc fixture-lib_1.0.orig.tar.gz; do
    cmp -s "$cache/$file" "$archives/main/$file" || fail "$file is not the main archive's"
  done
  for file in fixture-lib_1.0-1+fix1.debian.tar.xz fixture-lib_1.0-1+fix1.dsc; do
    cmp -s "$cache/$file" "$archives/security/$file" || fail "$file is not the security archive's"
  done
}
# expect_refused WHAT NAMED RECORD...: a run with the records fails, its last line naming NAMED.
expect_refused() {
  local what=$1 named=$2
  shift 2
  ! bash "$fetch" "$scratch/refused" "$@" >/dev/null 2>"$scratch/refused.err" ||
    fail "a run with $what passes"
  tail -n 1 "$scratch/refused.err" | grep -qF "$named" ||
    fail "a run with $what does not name $named: $(tail -n 3 "$scratch/refused.err")"
}
# offline COMMAND...: COMMAND, with the archives out of reach.
offline() {
  mv "$archives" "$archives.gone"
  "$@"
  local status=$?
  mv "$archives.gone" "$archives"
  return "$status"
}

# archives_state: each archive file with its size and time, which no run may change.
archives_state() {
  find "$archives" -type f -printf '%P %s %T@\n' | LC_ALL=C sort
}
archives_before=$(archives_state)
cache=$scratch/cache
bash "$fetch" "$cache" native.txt cross.txt >out 2>err || fail "the first run fails: $(cat err)"
expect_fetched "$cache" out
[[ $(archives_state) == "$archives_before" ]] || fail "the run wrote into the archives:
$(diff <(echo "$archives_before") <(archives_state))"
offline bash "$fetch" "$cache" native.txt cross.txt >out 2>err ||
  fail "the cache alone does not give the sources: $(cat err)"
expect_fetched "$cache" out
echo "fetched from both archives into an empty cache, and given by the cache alone"

# Each alteration: the file, and what is done to it.
for alteration in "fixture-lib_1.0.orig.tar.gz=a byte changed" \
    "fixture-lib_1.0-1+fix1.debian.tar.xz=cut short"; do
  file=${alteration%%=*}
  if [[ ${alteration#*=} == cut* ]]; then
    truncate --size=-1 "$cache/$file"
  else
    byte=$(od -An -tu1 -j10 -N1 "$cache/$file")
    # shellcheck disable=SC2059 # the byte's escape, in octal
    printf "\\$(printf %03o $(((byte + 1) % 256)))" |
      dd of="$cache/$file" bs=1 seek=10 conv=notrunc status=none
  fi
  ! offline bash "$fetch" "$cache" native.txt cross.txt >out 2>err ||
    fail "with $file ${alteration#*=} and the archives gone, the run passes"
  grep -q "$file is not of the" err || fail "the run names no fault of $file: $(cat err)"
  bash "$fetch" "$cache" native.txt cross.txt >out 2>err ||
    fail "with $file ${alteration#*=}, the run fails: $(cat err)"
  expect_fetched "$cache" out
  echo "$file ${alteration#*=}: refused, and fetched anew"
done

expect_refused "a version that no archive has" "fixture-lib 1.0-2" native.txt unknown.txt
expect_refused "a record that names no source" "sourceless.txt" native.txt sourceless.txt
expect_refused "a missing record" "missing.txt" native.txt missing.txt
echo "a version that no archive has, a record without a source and a missing record: refused"

bash "$fetch" "$scratch/shared" native.txt cross.txt >first.out 2>first.err &
first=$!
bash "$fetch" "$scratch/shared" native.txt cross.txt >second.out 2>second.err ||
  fail "of two runs at once, the second fails: $(cat second.err)"
wait "$first" || fail "of two runs at once, the first fails: $(cat first.err)"
expect_fetched "$scratch/shared" first.out
expect_fetched "$scratch/shared" second.out
echo "two runs at once into one cache: both whole"
