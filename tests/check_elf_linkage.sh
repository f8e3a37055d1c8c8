#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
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
#   calls are read from the dynamic imports, or, in a static program, from what the entry's
#   object calls (through a header's local wrapper, where the entry calls one), since a static C
#   library may bring checked functions of its own; a stripped static program cannot tell;
# - --hardened-code: the hardening of the code that Debian 13 gives its machine's programs, and
#   more: stack clash protection on every machine (Debian 13 gives it on amd64, arm64, armhf and
#   armel only), read from the compiler's record of the probe's command line since no frame of the
#   program outgrows a page; and what the machine's row in the machine table adds (control-flow or
#   branch protection), by the first instruction that it leaves in main's code, as the build's
#   facts name the option and that instruction;
# - either way, no .comment section, and an entry that really calls the subtraction routine
#   instead of printing a folded constant, read from the relocations of main's code in the entry's
#   object, which name their targets on every instruction set; main's code is where the ABI puts
#   it, at main's symbol, or through its descriptor on 64-bit POWER's first ELF ABI. --stripped,
#   for a program as packages ship it: it has no symbols to find the entry by, and is checked for
#   having no symbol table and no debug information instead.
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

# The entry's object, as the build compiled it and the programs link it: the relocations of its
# code name what it calls on every instruction set, where a disassembly spells each machine's
# calls its own way, and MIPS calls through its global offset table, naming nothing. That code is
# what the program runs: the object holds no intermediate code of link-time optimisation, from
# which the linker would compile the entry anew and could fold the call into a constant.
[[ -f $entry_object ]] || fail "no entry object [$entry_object]: build the build folder $1 first"
entry_sections=$("$readelf" -SW "$entry_object") ||
  fail "$readelf cannot read the entry's object $entry_object (bitcode of link-time optimisation?)"
! grep -q '\.gnu\.lto_' <<<"$entry_sections" || fail "the entry's object $entry_object holds" \
  "link-time optimisation's intermediate code, from which the call to subtract may be folded"
entry_symbols=$("$readelf" -sW "$entry_object") ||
  fail "$readelf cannot read the symbols of the entry's object $entry_object"
entry_relocations=$("$readelf" -rW "$entry_object") ||
  fail "$readelf cannot read the relocations of the entry's object $entry_object"
# section_name INDEX: the name of the entry object's section INDEX.
section_name() {
  sed -n "s/^ *\[ *$1\] \([^ ]*\) .*/\1/p" <<<"$entry_sections"
}
# relocated SECTION START SIZE: the target and the addend (hexadecimal, 0 where the section's
# relocations keep theirs in its bytes) of each relocation of the entry object's SECTION that falls
# within SIZE bytes from START (hexadecimal).
relocated() {
  awk -v rela="'.rela$1'" -v rel="'.rel$1'" '
    /^Relocation section/ { in_section = ($3 == rela || $3 == rel) }
    in_section && NF >= 5 && $1 ~ /^[0-9a-f]+$/ { print $1, $5, ($6 == "+" ? $7 : 0) }' \
    <<<"$entry_relocations" |
    while read -r offset target addend; do
      ((16#$offset >= 16#$2 && 16#$offset < 16#$2 + $3)) && echo "$target $addend"
    done
}
# main's code: its section, offset and size, and its name in a disassembly.
read -r main_section main_value main_size < <(
  awk '$4 == "FUNC" && $NF == "main" { print $(NF - 1), $2, $3; exit }' <<<"$entry_symbols")
[[ -n ${main_size-} ]] || fail "the entry's object $entry_object has no main"
main_code_name=main
if [[ $(section_name "$main_section") == .opd ]]; then
  # 64-bit POWER's first ELF ABI: a function's symbol is its descriptor, in .opd, whose first
  # doubleword the linker fills with the address of the code, named with a dot before the
  # function's name; the symbol's size is the code's.
  read -r code_target code_addend < <(relocated .opd "$main_value" 8)
  [[ -n ${code_addend-} ]] || fail "main's descriptor in $entry_object points to no code"
  read -r main_section code_target_value < <(awk -v name="$code_target" \
    '$NF == name && $(NF - 1) ~ /^[0-9]+$/ { print $(NF - 1), $2; exit }' <<<"$entry_symbols")
  [[ -n ${code_target_value-} ]] ||
    fail "the code of main's descriptor in $entry_object is in no section: [$code_target]"
  main_value=$(printf %x $((16#$code_target_value + 16#$code_addend)))
  main_code_name=.main
fi
# What main's code names: the relocations of its section that fall within it.
main_calls=$(relocated "$(section_name "$main_section")" "$main_value" "$main_size")
grep -q '^_Z8subtractii ' <<<"$main_calls" ||
  fail "main, in the entry's object $entry_object, makes no call to subtract"
"$readelf" -sW "$executable" | awk '$4 == "FUNC" && $NF == "_Z8subtractii" { found = 1 }
  END { exit !found }' || fail "$executable holds no subtract for its entry to call"
if [[ -n "$fortified" ]] && [[ "$linkage" != dynamic ]]; then
  # The printf functions that the entry's code calls, directly or through a header's local
  # wrapper: the C library's functions that the object leaves undefined.
  expect_fortified "$("$readelf" -sW "$entry_object" | awk '$7 == "UND" { print $8 }')"
fi

if $hardened_code; then
  # Stack clash protection, which every machine's code gets, read from the compiler's record of
  # the probe's command line, since no frame of the program outgrows a page; and the hardening
  # that the machine's row adds, by what it leaves as the first instruction of main's code.
  recorded=$("$readelf" -p .GCC.command.line "$fortification_probe" 2>/dev/null) ||
    fail "the fortification probe $fortification_probe keeps no record of its command line"
  last=$(grep -Eo -- '-f(no-)?stack-clash-protection' <<<"$recorded" | tail -n 1)
  [[ $last == -fstack-clash-protection ]] ||
    fail "the programs' objects are compiled without stack clash protection: the compiler" \
      "records [$(tr -s '\n ' '  ' <<<"$recorded")]"
  echo "$executable: stack clash protection"
  main_code=$("$objdump" -d --no-show-raw-insn "$executable" |
    sed -n "/^[0-9a-f]* <${main_code_name//./\\.}>:\$/,/^\$/p")
  first_instruction=$(sed -n '2{s/^ *[0-9a-f]*:[[:space:]]*//;p}' <<<"$main_code" |
    tr -s '[:space:]' ' ')
  first_instruction=${first_instruction% }
  [[ -n $first_instruction ]] || fail "no $main_code_name in the disassembly of $executable"
  if [[ -n $code_hardening_option ]]; then
    expected="^($code_hardening_first_instruction)( |\$)"
    [[ $first_instruction =~ $expected ]] || fail "$executable: main starts with" \
      "[$first_instruction], not [$code_hardening_first_instruction], which" \
      "$code_hardening_option leaves there"
    echo "$executable: $code_hardening_option, main starts with $first_instruction"
  fi
fi
exit 0
