#!/bin/sh
# Installs a configuration of a build into a fresh prefix and checks that its program landed where
# the install layout puts it, as built, with its documentation (the README, and the manual page
# where the platform has one), and nothing else.
#
# usage: check_install.sh FACTS_DIR   (the folder of the configuration's build facts)
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"

make_scratch
prefix=$scratch/prefix
fail_installed() {
  fail "$*; installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
}

set -- --install "$build_dir" --prefix "$prefix"
[ -z "$config" ] || set -- "$@" --config "$config"
"$cmake" "$@" >/dev/null || exit 1
cmp -s "$prefix/$program_path" "$program" ||
  fail_installed "$program_path is missing or differs from $program"
documents="$readme_path $manual_path"
for document in $documents; do
  [ -s "$prefix/$document" ] || fail_installed "$document is missing or empty"
done

installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
expected=$(for path in "$program_path" $documents; do echo "$path"; done | sort)
[ "$installed" = "$expected" ] || fail_installed "wants exactly: $(echo "$expected" | tr '\n' ' ')"
exit 0
