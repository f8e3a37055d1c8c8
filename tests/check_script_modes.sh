#!/usr/bin/env bash
# Checks that every file of the commit that starts with a shebang is executable in git, as a
# script that names its interpreter is meant to be run, and that nothing else is: one mode for all
# of them, whichever way a maintainer made each. Outside a git checkout (an unpacked source
# package, which keeps git's modes) there is nothing to read the modes from, and it says so.
#
# usage: check_script_modes.sh SOURCE_DIR
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
source_dir=$1
# The checkout must be the source's own, not one that holds it.
top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null) || top=""
if [[ -z $top || $top != "$(cd "$source_dir" && pwd -P)" ]]; then
  echo "skipped: $source_dir is no git checkout of its own, whose modes this reads"
  exit 77
fi
# Each file as git holds it: its mode and its first two bytes, both from the index.
wrong=() checked=0
while IFS= read -r -d '' entry; do
  mode=${entry%% *} path=${entry#*$'\t'}
  [[ $mode == 100644 || $mode == 100755 ]] || continue
  checked=$((checked + 1))
  shebang=no
  [[ $(git -C "$source_dir" cat-file blob ":$path" | head -c 2) != '#!' ]] || shebang=yes
  case $shebang$mode in
    yes100644) wrong+=("$path: a script with a shebang, mode 644") ;;
    no100755) wrong+=("$path: mode 755 without a shebang") ;;
  esac
done < <(git -C "$source_dir" ls-files --stage -z)
((checked > 0)) || fail "git lists no file of $source_dir"
((${#wrong[@]} == 0)) || fail "$(printf '%s; ' "${wrong[@]}")give each script mode 755" \
  "(git update-index --chmod=+x) and its shebang"
echo "of $checked files, every one with a shebang has mode 755 in git, and no other has"
