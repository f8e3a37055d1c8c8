#!/usr/bin/env bash
# Checks that every path of the source tree that a Markdown page names in code spans exists, so
# that the maintainer's map stays true as files move: each word of a span that holds a slash, but
# for the build folder's, absolute paths, placeholders (<m>) and patterns.
#
# usage: check_map_paths.sh SOURCE_DIR PAGE...
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
source_dir=$1
shift
missing=()
checked=0
for page in "$@"; do
  backtick='`'
  while read -r word; do
    word=${word%[.,;:]}
    word=${word#./}
    [[ $word == */* && $word != /* && $word != build/* && $word != *[\<\>*\$]* ]] || continue
    [[ $word =~ ^[A-Za-z0-9._/-]+$ ]] || continue
    checked=$((checked + 1))
    [[ -e $source_dir/$word ]] || missing+=("$word ($(basename "$page"))")
  done < <(grep -o "${backtick}[^${backtick}]*${backtick}" "$page" | tr -d "$backtick" | tr ' ' '\n')
done
((${#missing[@]} == 0)) || fail "named but missing: ${missing[*]}"
((checked > 0)) || fail "no path found in $*"
echo "every one of the $checked paths named in $* exists"
