#!/bin/sh
# Checks that packages take their time stamps from the last commit when packed, not when configured:
# in a clone, a commit made after configuring, dated a day earlier (none in the future), moves them.
# usage: check_package_time.sh WORK_DIR   (run from the source folder of a git checkout)
set -eu
work_dir=$1
unset SOURCE_DATE_EPOCH

rm -rf "$work_dir"
git clone --quiet . "$work_dir/source"
cd "$work_dir/source"
cmake --preset release -B ../build >/dev/null
cmake --build ../build >/dev/null

earlier=$(($(git log -1 --format=%ct) - 86400))
GIT_COMMITTER_DATE="@$earlier +0000" git -c user.name=check -c user.email=check@localhost \
  commit --quiet --allow-empty -m "A commit made after configuring"
bash tests/check_linux_packages.sh --pack ../build ../build/package-check "$earlier"
cd - >/dev/null
rm -rf "$work_dir"
