#!/usr/bin/env bash
# Checks how an ELF executable of a build is put together, as built or as packages ship it:
# - --linkage=dynamic: it loads nothing at run time but the C library, and carries the hardening of
#   Debian's own programs: position independent, relocations read-only and all bound at start-up;
# - --linkage=static-pie: a static PIE, which needs no program interpreter and no library, and
#   keeps address randomisation;
# - --linkage=static: a static program at a fixed address, with no interpreter and no library;
# - --fortified: that it calls exactly the printf functions that the build's fortification probe,
#   compiled with the program's flags, the builder's included, calls for the same calls: the C
#   library's checked ones (_FORTIFY_SOURCE) where this compiler and C library check them, the
#   plain ones where they do not, which the check says; and that the C library's headers fortify
#   at all in the configurations that the project fortifies, whatever the builder's flags. The
#   calls are read from the dynamic imports, or, in a static program, from the calls of its entry
#   (through a header's local wrapper, where the entry calls one), since a static C library may
#   bring checked functions of its own; a stripped static program cannot tell;
# - --hardened-code: the hardening of the code that Debian 13 gives its machine's programs: stack
#   clash protection everywhere, read from the compiler's record of the probe's command line since
#   no frame of the program outgrows a page; and control-flow protection at the entry itself: on
#   x86_64 it starts with endbr64 (indirect branch tracking), on aarch64 with a landing pad for
#   branch target identification or the signing of its return address;
# - either way, no .comment section, and an entry that really calls the subtraction routine
#   instead of printing a folded constant. --stripped, for a program as packages ship it: it has
#   no symbols to find the entry by, and is checked for having no symbol table and no debug
#   information instead.
#
# usage: check_elf_linkage.sh FACTS_DIR EXECUTABLE --linkage=LINKAGE [--fortified]
#          [--hardened-code] [--stripped]
#   (FACTS_DIR: the folder of the build's facts)
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
executable=$2
shift 2
linkage=
fortified=
stripped=false
hardened_code=false
for option in "$@"; do
  case $option in
    --linkage=*) linkage=${option#*=} ;;
    --fortified) fortified=as-built ;;
    --hardened-code) hardened_code=true ;;
    --stripped) stripped=true ;;
    *) fail "no such option: $option" ;;
  esac
done

# The probe's symbols: the fortification level that the C library's headers settled on, and the
# printf functions that its calls as the entry's were left to, which the program's must be.
if [[ -n "$fortified" ]] || $hardened_code; then
  [[ -f "$fortification_probe" ]] ||
    fail "no fortification probe [$fortification_probe]: build the build folder $1 first"
fi
if [[ -n "$fortified" ]]; then
  probe_symbols=$("$readelf" -sW "$fortification_probe") ||
    fail "$readelf cannot read the fortification probe $fortification_probe"
  level=$(grep -o 'difference_fortify_level_[0-9]*' <<<"$probe_symbols") ||
    fail "the fortification probe $fortification_probe names no level"
  level=${level##*_}
  if ((level == 0)) && [[ "$fortify_promised" == yes ]]; then
    fail "the build's flags turn the C library's checked calls off (_FORTIFY_SOURCE level" \
      "$level, as the compiler sees it: a -D_FORTIFY_SOURCE=0 or no optimisation among the" \
      "builder's CPPFLAGS or CXXFLAGS?), which this configuration promises"
  fi
  expected_calls=$(awk '/ UND / { print $NF }' <<<"$probe_symbols" |
    grep -x '[_a-z]*printf[_a-z]*' | sort -u | tr '\n' ' ')
  [[ -n "$expected_calls" ]] ||
    fail "the fortification probe $fortification_probe leaves no printf call to the C library"
  if ((level > 0)) && ! grep -q '__[a-z]*printf_chk' <<<"$expected_calls"; then
    echo "expecting no checked printf: at _FORTIFY_SOURCE level $level, this compiler and C" \
      "library give the probe only ${expected_calls% }: the C library's headers check no printf" \
      "for this compiler"
  fi
fi

headers=$("$readelf" -W --file-header --program-headers --dynamic --sections "$executable") ||
  fail "$readelf cannot read $executable"
has() {
  grep -Eq "$1" <<<"$headers" || fail "$executable: $2"
}
lacks() {
  ! grep -Eq "$1" <<<"$headers" || fail "$executable: $2"
}
position_independent() {
  has '^ +Type: +DYN ' "not a position-independent executable"
  has '\(FLAGS_1\).* PIE( |$)' "not flagged as a PIE"
  has '\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW( |$)' "relocations are bound lazily (no -z now)"
}

has '^ +GNU_RELRO ' "no read-only segment for relocations (-z relro)"
lacks ' \.comment ' "has a .comment section"
needed=$(echo "$headers" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
case $linkage in
  dynamic)
    position_independent
    has '^ +INTERP ' "has no program interpreter"
    [[ -n "$needed" ]] || fail "$executable lists no needed libraries at all"
    for library in $needed; do
      case $library in
        libc.so.*) ;;
        *) fail "$executable loads $library besides the C library (needed: $needed)" ;;
      esac
    done
    ;;
  static-pie | static)
    if [[ "$linkage" == static-pie ]]; then
      position_independent
    else
      has '^ +Type: +EXEC ' "not a program at a fixed address"
    fi
    lacks '^ +INTERP ' "has a program interpreter"
    [[ -z "$needed" ]] || fail "$executable needs libraries: $needed"
    ;;
  *) fail "no such linkage: [$linkage]" ;;
esac

# Whether the printf calls named in TEXT are those of the probe, as --fortified says they are to be.
expect_fortified() {
  printf_calls=$(grep -o '[_a-z]*printf[_a-z]*' <<<"$1" | sort -u | tr '\n' ' ')
  [[ -n "$printf_calls" ]] || fail "$executable: no printf call to tell fortification by"
  [[ "$printf_calls" == "$expected_calls" ]] || fail "$executable calls ${printf_calls% } where" \
    "the probe, compiled with the same flags, calls ${expected_calls% } (_FORTIFY_SOURCE level" \
    "$level)"
  echo "$executable calls ${printf_calls% } as the probe does (_FORTIFY_SOURCE level $level)"
}

if $stripped; then
  lacks ' \.(symtab|debug_[a-z_]*) ' "is not stripped"
  if [[ -n "$fortified" ]] && [[ "$linkage" != dynamic ]]; then
    fail "a stripped static program cannot tell its fortification"
  fi
fi
if [[ -n "$fortified" ]] && [[ "$linkage" == dynamic ]]; then
  expect_fortified "$("$objdump" -T "$executable")"
fi
if $stripped; then
  exit 0
fi

# The disassembly of a function, from its label to the blank line that ends it, and its calls.
# Each instruction set calls its own way (32-bit ARM with blx into Thumb code), and ppc64le enters a
# function past the two instructions that set up its table of contents.
disassembly=$("$objdump" -d --no-show-raw-insn "$executable") ||
  fail "$objdump cannot disassemble $executable"
code_of() {
  sed -n "/^[0-9a-f]* <$1>:\$/,/^\$/p" <<<"$disassembly"
}
call='(callq?|blx?|brasl|jal)[[:space:]]'
main_code=$(code_of main)
[[ -n "$main_code" ]] || fail "no main in the disassembly of $executable"
calls=$(grep -E "$call" <<<"$main_code")
grep -Eq '<_Z8subtractii(\+0x[0-9a-f]+)?>' <<<"$calls" ||
  fail "main makes no call to subtract in $executable"
if [[ -n "$fortified" ]] && [[ "$linkage" != dynamic ]]; then
  # Each printf function that main calls by the name, among those that the C library gives its
  # address, that the probe calls it by; one of the program's own alone (a header's local wrapper
  # around the checked call) stands for the printf functions that it calls in turn.
  functions=$("$readelf" -sW "$executable" | awk '$4 == "FUNC" { print $2, $5, $NF }')
  # The functions at the address of the function NAME, each as its binding and its name.
  aliases_of() {
    local value
    value=$(awk -v name="$1" '$3 == name { print $1; exit }' <<<"$functions")
    [[ -n $value ]] && awk -v value="$value" '$1 == value { print $2, $3 }' <<<"$functions"
  }
  printf_calls_of() {
    local called aliases name
    grep -E "$call" <<<"$1" | grep -Eo '<[_a-zA-Z0-9.]*printf[_a-zA-Z0-9.]*' | tr -d '<' |
      sort -u | while read -r called; do
      aliases=$(aliases_of "$called")
      name=$(awk '{ print $2 }' <<<"$aliases" | grep -xF -f <(tr ' ' '\n' <<<"$expected_calls") |
        head -n 1)
      if [[ -n $name ]]; then
        echo "$name"
      elif [[ -n $aliases ]] && ! grep -qv '^LOCAL ' <<<"$aliases" && ((${2:-0} == 0)); then
        printf_calls_of "$(code_of "$called")" 1
      else
        echo "$called"
      fi
    done
  }
  calls=$(printf_calls_of "$main_code")
  expect_fortified "$calls"
fi

if $hardened_code; then
  # Debian 13's hardening of each machine's code, as hardening=+all gives it there.
  case $machine in
    x86_64) expected_hardening="stack-clash cf-protection" ;;
    aarch64) expected_hardening="stack-clash branch-protection" ;;
    *) expected_hardening="stack-clash" ;;
  esac
  recorded=$("$readelf" -p .GCC.command.line "$fortification_probe" 2>/dev/null) ||
    fail "the fortification probe $fortification_probe keeps no record of its command line"
  first_instruction=$(sed -n '2{s/^ *[0-9a-f]*:[[:space:]]*//;p}' <<<"$main_code")
  for hardening in $expected_hardening; do
    case $hardening in
      stack-clash)
        last=$(grep -Eo -- '-f(no-)?stack-clash-protection' <<<"$recorded" | tail -n 1)
        [[ $last == -fstack-clash-protection ]] ||
          fail "the programs' objects are compiled without stack clash protection: the" \
            "compiler records [$(tr -s '\n ' '  ' <<<"$recorded")]"
        ;;
      cf-protection)
        [[ $first_instruction =~ ^endbr64 ]] || fail "$executable: main starts with" \
          "[$first_instruction], not endbr64: no indirect branch tracking (-fcf-protection)"
        ;;
      branch-protection)
        [[ $first_instruction =~ ^(bti[[:space:]]+c|paciasp|hint[[:space:]]+#(34|25)) ]] ||
          fail "$executable: main starts with [$first_instruction], not bti c or paciasp: no" \
            "branch protection (-mbranch-protection=standard)"
        ;;
    esac
    echo "$executable: $hardening"
  done
fi
exit 0
