#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Checks how the built Windows executable is put together: a 64-bit console image with address
# randomisation and no-execute data, importing only DLLs that every Windows has, carrying exactly
# one manifest that asks for the invoker's rights, and whose entry really calls the subtraction
# routine. A stripped executable, as packages ship it, has no symbols to find the entry by; it is
# checked for having no debug sections and no symbol table instead.
#
# usage: check_pe_image.sh FACTS_DIR EXECUTABLE [--stripped]
#   (FACTS_DIR: the folder of the build's facts, <build>/<config> under a generator of several)
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
executable=$2
form=${3:-built}
case $form in
  built | --stripped) ;;
  *) fail "no such option: $form" ;;
esac

headers=$("$objdump" -p "$executable") || fail "objdump cannot read $executable"
has_header() {
  grep -Eq "$1" <<<"$headers" || fail "$2"
}
has_header '^Magic[[:space:]]+020b' "not a PE32+ (64-bit) image"
has_header '^Subsystem[[:space:]]+00000003' "not a console program"
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  has_header "^[[:space:]]+$flag\$" "DllCharacteristics lacks $flag"
done

imports=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[[ -n "$imports" ]] || fail "imports no DLL at all"
for dll in $imports; do
  case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $dll, which is not part of Windows (imports: $(tr '\n' ' ' <<<"$imports"))" ;;
  esac
done

# Resource type 24 is RT_MANIFEST; Windows reads the one with ID 1 for a program.
manifests=$("$wrestool" -l --type=24 "$executable")
[[ "$(echo "$manifests" | grep -c .)" -eq 1 ]] || fail "wants exactly one manifest, has: [$manifests]"
grep -q -- '--name=1 ' <<<"$manifests" || fail "the manifest is not resource 1: $manifests"
manifest=$("$wrestool" -x --raw --type=24 --name=1 "$executable")
level=$(grep -o '<requestedExecutionLevel[^>]*>' <<<"$manifest")
grep -q 'level="asInvoker"' <<<"$level" || fail "the manifest asks for [$level]"
grep -q 'uiAccess="false"' <<<"$level" || fail "the manifest asks for [$level]"

if [[ "$form" == --stripped ]]; then
  debug_sections=$("$objdump" -h "$executable" | awk '$2 ~ /^\.debug/ { print $2 }')
  [[ -z "$debug_sections" ]] || fail "has debug sections: $(echo "$debug_sections" | tr '\n' ' ')"
  symbols=$("$objdump" -t "$executable") || fail "objdump cannot read $executable"
  if grep -q '^\[ *[0-9]*\]' <<<"$symbols"; then
    fail "has a symbol table"
  fi
  exit 0
fi

entry_code=$("$objdump" -d --no-show-raw-insn "$executable" | sed -n '/^[0-9a-f]* <wmain>:$/,/^$/p')
[[ -n "$entry_code" ]] || fail "no wmain in the disassembly"
grep -Eq 'call.*<_Z8subtractii>' <<<"$entry_code" || fail "wmain makes no call to subtract"
exit 0
