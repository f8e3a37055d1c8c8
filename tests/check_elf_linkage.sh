#!/bin/sh
# Checks how an ELF executable is put together, as built or as packages ship it:
# - dynamic: it loads nothing at run time but the C library, and carries the hardening of Debian's
#   own programs: position independent, relocations read-only and all bound at start-up, and the
#   C library's checked variants of the calls that have them (dynamic-unoptimised: all of it but
#   those, which need the optimiser);
# - static: a static PIE, which needs no program interpreter and no library;
# - either way, no .comment section, address randomisation kept (a PIE), and an entry that really
#   calls the subtraction routine instead of printing a folded constant. A stripped executable, as
#   packages ship it, has no symbols to find the entry by; it is checked for having no symbol table
#   and no debug information instead.
#
# usage: check_elf_linkage.sh READELF OBJDUMP EXECUTABLE LINKAGE [stripped]
#   LINKAGE is dynamic, dynamic-unoptimised or static.
set -u
. "$(dirname "$0")/common.sh"
readelf=$1
objdump=$2
executable=$3
linkage=$4
form=${5:-built}

headers=$("$readelf" -W --file-header --program-headers --dynamic --sections "$executable") ||
  fail "$readelf cannot read $executable"
has() {
  echo "$headers" | grep -Eq "$1" || fail "$executable: $2"
}
lacks() {
  ! echo "$headers" | grep -Eq "$1" || fail "$executable: $2"
}

has '^ +Type: +DYN ' "not a position-independent executable"
has '\(FLAGS_1\).* PIE( |$)' "not flagged as a PIE"
has '^ +GNU_RELRO ' "no read-only segment for relocations (-z relro)"
has '\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW( |$)' "relocations are bound lazily (no -z now)"
lacks ' \.comment ' "has a .comment section"

needed=$(echo "$headers" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
case $linkage in
  dynamic | dynamic-unoptimised)
    has '^ +INTERP ' "has no program interpreter"
    [ -n "$needed" ] || fail "$executable lists no needed libraries at all"
    for library in $needed; do
      case $library in
        libc.so.*) ;;
        *) fail "$executable loads $library besides the C library (needed: $(echo $needed))" ;;
      esac
    done
    if [ "$linkage" = dynamic ]; then
      imports=$("$objdump" -T "$executable") || fail "$objdump cannot read $executable"
      printf_calls=$(echo "$imports" | grep -o '[_a-z]*printf[_a-z]*' | tr '\n' ' ')
      echo "$printf_calls" | grep -q '__[a-z]*printf_chk' ||
        fail "$executable calls no checked printf (_FORTIFY_SOURCE), only: $printf_calls"
    fi
    ;;
  static)
    lacks '^ +INTERP ' "has a program interpreter"
    [ -z "$needed" ] || fail "$executable needs libraries: $(echo $needed)"
    ;;
  *) fail "no such linkage: $linkage" ;;
esac

if [ "$form" = stripped ]; then
  lacks ' \.(symtab|debug_[a-z_]*) ' "is not stripped"
  exit 0
fi

# The disassembly of main, from its label to the blank line that ends it.
main_code=$("$objdump" -d --no-show-raw-insn "$executable" | sed -n '/^[0-9a-f]* <main>:$/,/^$/p')
[ -n "$main_code" ] || fail "no main in the disassembly of $executable"
echo "$main_code" | grep -Eq '(callq?|bl)[[:space:]].*<_Z8subtractii>' ||
  fail "main makes no call to subtract in $executable"
exit 0
