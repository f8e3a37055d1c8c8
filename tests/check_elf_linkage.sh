#!/usr/bin/env bash
# Checks how an ELF executable of a build is put together, as built or as packages ship it:
# - --linkage=dynamic: it loads nothing at run time but the C library, and carries the hardening of
#   Debian's own programs: position independent, relocations read-only and all bound at start-up;
# - --linkage=static-pie: a static PIE, which needs no program interpreter and no library, and
#   keeps address randomisation;
# - --linkage=static: a static program at a fixed address, with no interpreter and no library;
# - --fortified: that it calls the C library's checked variants of the calls that have them
#   (_FORTIFY_SOURCE) where the build's flags, the builder's included, make the compiler check
#   them, as the build's fortification probe tells, and only there; and that they do in the
#   configurations that the project fortifies, whatever the builder's flags. The calls are read
#   from the dynamic imports, or, in a static program, from the calls of its entry, since a static
#   C library may bring checked functions of its own; a stripped static program cannot tell;
# - either way, no .comment section, and an entry that really calls the subtraction routine
#   instead of printing a folded constant. --stripped, for a program as packages ship it: it has
#   no symbols to find the entry by, and is checked for having no symbol table and no debug
#   information instead.
#
# usage: check_elf_linkage.sh BUILD_DIR EXECUTABLE --linkage=LINKAGE [--fortified] [--stripped]
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
executable=$2
shift 2
linkage=
fortified=
stripped=false
for option in "$@"; do
  case $option in
    --linkage=*) linkage=${option#*=} ;;
    --fortified) fortified=as-built ;;
    --stripped) stripped=true ;;
    *) fail "no such option: $option" ;;
  esac
done

# What the build's flags make of the checked calls, from the probe compiled with them: yes or no.
if [[ -n "$fortified" ]]; then
  [[ -f "$fortification_probe" ]] ||
    fail "no fortification probe [$fortification_probe]: build the build folder $1 first"
  level=$("$readelf" -sW "$fortification_probe" | grep -o 'difference_fortify_level_[0-9]*') ||
    fail "the fortification probe $fortification_probe names no level"
  level=${level##*_}
  if ((level > 0)); then
    fortified=yes
  elif [[ "$fortify_promised" == yes ]]; then
    fail "the build's flags turn the C library's checked calls off (_FORTIFY_SOURCE level" \
      "$level, as the compiler sees it: a -D_FORTIFY_SOURCE=0 or no optimisation among the" \
      "builder's CPPFLAGS or CXXFLAGS?), which this configuration promises"
  else
    fortified=no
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

# Whether the printf calls found in TEXT are the checked ones, as --fortified says they are to be.
expect_fortified() {
  printf_calls=$(grep -o '[_a-z]*printf[_a-z]*' <<<"$1" | sort -u | tr '\n' ' ')
  [[ -n "$printf_calls" ]] || fail "$executable: no printf call to tell fortification by"
  if grep -q '__[a-z]*printf_chk' <<<"$printf_calls"; then
    [[ "$fortified" == yes ]] || fail "$executable calls checked printf, which the build's" \
      "flags do not ask for (_FORTIFY_SOURCE level 0): $printf_calls"
  else
    [[ "$fortified" == no ]] || fail "$executable calls no checked printf, which the build's" \
      "flags ask for (_FORTIFY_SOURCE level $level), only: $printf_calls"
  fi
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

# The disassembly of main, from its label to the blank line that ends it, and its calls. Each
# instruction set calls its own way (32-bit ARM with blx into Thumb code), and ppc64le enters a
# function past the two instructions that set up its table of contents.
call='(callq?|blx?|brasl|jal)[[:space:]]'
main_code=$("$objdump" -d --no-show-raw-insn "$executable" | sed -n '/^[0-9a-f]* <main>:$/,/^$/p')
[[ -n "$main_code" ]] || fail "no main in the disassembly of $executable"
calls=$(grep -E "$call" <<<"$main_code")
grep -Eq '<_Z8subtractii(\+0x[0-9a-f]+)?>' <<<"$calls" ||
  fail "main makes no call to subtract in $executable"
if [[ -n "$fortified" ]] && [[ "$linkage" != dynamic ]]; then
  expect_fortified "$calls"
fi
exit 0
