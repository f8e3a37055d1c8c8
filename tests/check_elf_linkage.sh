#!/bin/sh
# Checks how the built ELF executable is put together: it loads nothing at run time but the C
# library, and its entry really calls the subtraction routine instead of printing a folded constant.
#
# usage: check_elf_linkage.sh EXECUTABLE
set -u
executable=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

needed=$(readelf -d "$executable" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf lists no needed libraries at all"
for library in $needed; do
  case $library in
    libc.so.*) ;;
    *) fail "loads $library besides the C library (needed: $(echo $needed))" ;;
  esac
done

# The disassembly of main, from its label to the blank line that ends it.
main_code=$(objdump -d --no-show-raw-insn "$executable" | sed -n '/^[0-9a-f]* <main>:$/,/^$/p')
[ -n "$main_code" ] || fail "no main in the disassembly"
echo "$main_code" | grep -Eq 'call.*<_Z8subtractii>' || fail "main makes no call to subtract"
exit 0
