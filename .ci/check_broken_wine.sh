#!/usr/bin/env bash
# Checks that configuring the Windows cross build stops, saying why, where Wine's loader does not
# start (as with another architecture's wine32 beside wine64), not building what every test fails.
# usage: check_broken_wine.sh WORK_DIR   (run from the source folder)
set -euo pipefail
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
work_dir=$(realpath -m "$1")
rm -rf "$work_dir"
mkdir -p "$work_dir/bin"
cat >"$work_dir/bin/wine" <<'WINE'
#!/bin/sh
echo "/usr/lib/wine/wine: cannot execute binary file: Exec format error" >&2
exit 126
WINE
chmod +x "$work_dir/bin/wine"
! PATH=$work_dir/bin:$PATH cmake --preset windows-cross -B "$work_dir/build" \
  >"$work_dir/log" 2>&1 || fail "the Windows build configures with a Wine that does not start"
message=$(unwrapped "$work_dir/log")
for expected in "wine does not start" "Exec format error" "apt-get remove 'wine32:*'"; do
  grep -qF "$expected" <<<"$message" || fail "configuring does not say [$expected]: $message"
done
echo "configuring stops: $(grep -o 'CMake Error.*--no-install-recommends\.' <<<"$message")"
rm -rf "$work_dir"
