#!/usr/bin/env bash
# Runs workflow presets as most users run them: not root, with a home of their own and umask 002,
# in a fresh clone of the commit that user owns, at a path with spaces and non-ASCII letters, with
# a temporary folder of the run's own, and
# checks that the builds and tests wrote only into the build tree and the temporary folder: the
# user's home is the same afterwards, and the clone holds nothing new but its build folder.
#
# usage: check_ordinary_user.sh WORKFLOW_PRESET...   (as root, from the source folder)
set -euo pipefail
user=65534

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/home" "$work/tmp"
echo "# a user's own file" >"$work/home/.profile"
# A clone of its own, not one that shares its objects with this checkout through hard links, which
# handing it to the user would hand over too.
source="$work/a path with spaces/Übung ñ"
git clone --quiet --no-hardlinks . "$source"
chown -R "$user:$user" "$work/home" "$work/tmp" "$work/a path with spaces"

home_state() {
  (cd "$work/home" && find . -printf '%p %y %m %s %T@\n' | sort)
}
before=$(home_state)
# shellcheck disable=SC2016 # expanded by the user's shell
setpriv --reuid="$user" --regid="$user" --clear-groups \
  env -i HOME="$work/home" TMPDIR="$work/tmp" PATH="$PATH" LC_ALL=C.UTF-8 \
  bash -c 'umask 002 && cd "$1" && shift && for preset; do
      cmake --workflow --preset "$preset" || exit 1
    done' run-as-user "$source" "$@"
after=$(home_state)
if [[ "$before" != "$after" ]]; then
  echo "FAIL: the workflows changed the user's home:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  exit 1
fi
# The clone is the user's, which git reads for root only when told it is safe.
status=$(git -c safe.directory="$source" -C "$source" status --porcelain --ignored)
outside=$(grep -vx '!! build/' <<<"$status" || true)
[[ -z "$outside" ]] || { echo "FAIL: the workflows wrote into the clone: $outside" >&2; exit 1; }
echo "as user $user with umask 002, in [$source]: $* passed, writing only into the build and"\
  "temporary folders"
