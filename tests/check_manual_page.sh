#!/usr/bin/env bash
# Checks the manual page as the build makes it, compressed as every package ships it: mandoc lints
# it clean, style messages included, man renders it without complaint, it has the sections that a
# user looks for, its footer names the program's VERSION, and its date (.TH's) is no older than
# the newest release that CHANGELOG dates: a page not looked at since the release before the coming
# one fails.
#
# usage: check_manual_page.sh PAGE CHANGELOG VERSION
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
page=$1
changelog=$2
version=$3
for tool in mandoc=mandoc man=man-db; do
  need "${tool%=*}" "${tool#*=}" "checks the manual page"
done
make_scratch

# A machine's outdated mandoc.db (pages installed since makewhatis ran) says nothing of this page.
lint=$(mandoc -Tlint "$page" 2>&1) || fail "mandoc rejects $page: $lint"
lint=$(grep -v ': outdated mandoc\.db lacks ' <<<"$lint")
[[ -z $lint ]] || fail "mandoc warns about $page: $lint"
MANWIDTH=80 man -l "$page" >"$scratch/page.txt" 2>"$scratch/page.err" || fail "man -l fails on $page"
[[ ! -s $scratch/page.err ]] || fail "man -l complains: $(cat "$scratch/page.err")"
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES DIAGNOSTICS 'SEE ALSO'; do
  grep -q "^$section\$" "$scratch/page.txt" || fail "the manual page has no $section section"
done
footer=$(grep . "$scratch/page.txt" | tail -n 1)
[[ $footer == "difference $version "* ]] ||
  fail "the footer does not name difference $version: $footer"
page_date=$(gzip -dc "$page" | sed -n 's/^\.TH [^ ]* [^ ]* \([^ ]*\) .*/\1/p')
released=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' "$changelog" | head -n 1)
if [[ -n $released ]]; then
  (($(date -u -d "$page_date" +%s) >= $(date -u -d "$released" +%s))) || fail "the manual page" \
    "is dated $page_date, before the release of $released: give doc/difference.1.in's .TH the date" \
    "of the coming release"
fi
echo "$page: lints clean, renders, has every section, and is dated $page_date"
