#!/usr/bin/env bash
# Proves that the commands of README.md and BUILDING.md, and readme_commands below, pass on a
# minimal Debian SUITE (trixie, Debian 13, or unstable) in a fresh clone of HEAD, as its
# follow_readme.sh runs them. The root, from MIRROR or this machine's Debian source, is cached for
# 7 days; each run works in a copy, entered by enter_root.sh with pivot_root in a private mount
# namespace (chroot refuses the tests' user namespaces). Unstable's root alone accepts a Release
# file past its Valid-Until date; where the mirror has none, the check says so and is skipped.
# usage: bash .ci/check_debian_release.sh SUITE [MIRROR]   (as root, from the top of a checkout)
set -euo pipefail
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

suite=${1:?"usage: check_debian_release.sh SUITE [MIRROR]"}
mirror=${2-}
in_the_making=false
[[ $suite != unstable && $suite != sid ]] || in_the_making=true
cache_dir=/var/cache/difference-ci
cached_root=$cache_dir/$suite
root_ready_marker=$cached_root.ready
# The packages that earlier runs downloaded, kept as long as their root: each fetches only the new.
cached_debs=$cache_dir/$suite-debs
staged_clone=/var/tmp/clone

# Made beside, moved into place whole, then marked: a root without its marker is never trusted.
# mmdebstrap fetches every package at once, and keeps the apt options that it is given in the root.
bootstrap_root() {
  local new_root=$cached_root.incomplete log=$cached_root.mmdebstrap.log options=()
  ! $in_the_making || options=(--aptopt='Acquire::Check-Valid-Until "false"')
  echo "mmdebstrap --variant=minbase ${options[*]} $suite $new_root $mirror (log: $log)"
  if ! mmdebstrap --variant=minbase "${options[@]}" "$suite" "$new_root" "$mirror" >"$log" 2>&1
  then
    tail -n 15 "$log" >&2
    # apt's words where the mirror has no Release file for the suite.
    if $in_the_making && grep -q 'does not have a Release file' "$log"; then
      echo "== SKIPPED: the mirror $mirror gives no $suite root (no Release file; log: $log)"
      skipped=true
      exit 0
    fi
    fail "mmdebstrap failed to make a $suite root from $mirror; its log is $log"
  fi
  rm -f "$root_ready_marker"
  rm -rf --one-file-system "$cached_root" "$cached_debs"
  mv "$new_root" "$cached_root"
  echo "mmdebstrap --variant=minbase $suite from $mirror, $(date -u)" >"$root_ready_marker"
}

# keep_debs FROM TO: hard-links FROM's packages into TO, but those TO has; apt checks them on use.
keep_debs() {
  [[ -d $1 ]] || return 0
  mkdir -p "$2"
  find "$1" -maxdepth 1 -name '*.deb' -exec cp --link --no-clobber -t "$2" {} +
}

# The root dies with unshare (--kill-child), unshare with this script (--pdeathsig).
stop_root() {
  [[ -z $entered_pid ]] || kill -KILL "$entered_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  exit "$1"
}
on_exit() {
  local status=$?
  finish_step "$status"
  echo "== times" && cat "$host_tmp/times"
  printf '%6ss  in all, of which the bootstrap took %ss (%s%%)\n' "$SECONDS" "$bootstrap_seconds" \
    $((bootstrap_seconds * 100 / (SECONDS > 0 ? SECONDS : 1)))
  if ((status == 0)); then
    $skipped || echo "== the commands of README.md and BUILDING.md pass on Debian $suite"
  else
    echo "== the Debian $suite check FAILED or was stopped (status $status): see the steps above" >&2
  fi
  if [[ -n $run_dir ]]; then
    keep_debs "$run_dir/root/var/cache/apt/archives" "$cached_debs" || true
    rm -rf --one-file-system "$run_dir"
  fi
  rm -rf "$host_tmp"
}

((EUID == 0)) || fail "run this as root: it bootstraps a system and mounts file systems"
need mmdebstrap mmdebstrap "bootstraps the Debian system"
need cmake cmake "reads the machine table"
# Run by the user in the clone, in this order, after the prerequisites and the build line: of the
# cross-built machines, the one that CI's other steps take to stand for them all.
cross_prerequisites=$(cmake -P "$(dirname "$0")/cross_prerequisites.cmake" 2>&1) ||
  fail "cross_prerequisites.cmake: $cross_prerequisites"
sample_machine=$(sed -n 's/^sample-machine://p' <<<"$cross_prerequisites")
mapfile -t readme_commands < <(printf 'cmake --workflow --preset %s\n' dev windows-cross \
  "linux-$sample_machine-cross" package)
checkout=$(git rev-parse --show-toplevel)
commit=$(git rev-parse HEAD)
host_tmp=$(mktemp -d)
exec 3>>"$host_tmp/times"
run_dir="" entered_pid="" bootstrap_seconds=0 skipped=false
trap on_exit EXIT
trap 'stop_root 130' INT
trap 'stop_root 143' TERM

if [[ -z $mirror ]]; then
  step "reading the Debian mirror from this machine's apt sources"
  find_debian_mirror
fi
echo "mirror: $mirror"
step "waiting for any other run of this check (lock: $cached_root.lock)"
mkdir -p "$cache_dir"
exec 9>"$cached_root.lock"
flock 9
# Left behind by runs that were killed outright.
rm -rf --one-file-system "$cache_dir/$suite".run.* "$cached_root.incomplete"

# A young root is reused only if mmdebstrap made it: an older one lacks its bootstrap's apt options.
if [[ -f $root_ready_marker && -d $cached_root && $(<"$root_ready_marker") == mmdebstrap* &&
  -z $(find "$root_ready_marker" -mmin +$((7 * 24 * 60))) ]]; then
  echo "reusing $cached_root: $(cat "$root_ready_marker")"
else
  step "bootstrapping a minimal Debian $suite into $cached_root"
  bootstrap_root
  bootstrap_seconds=$((SECONDS - step_started))
fi

# Each run gets a root of its own, so that each starts from the same minimal system.
step "copying the cached root for this run, cloning HEAD into it"
run_dir=$(mktemp -d "$cache_dir/$suite.run.XXXXXX")
cp -a "$cached_root" "$run_dir/root"
keep_debs "$cached_debs" "$run_dir/root/var/cache/apt/archives"
# Copied, not hard-linked, so that handing it to the user leaves the checkout alone.
git clone --quiet --no-hardlinks --no-checkout "$checkout" "$run_dir/root$staged_clone"
git -C "$run_dir/root$staged_clone" checkout --quiet --detach "$commit"
chmod 1777 "$run_dir/root/tmp"
# Names for apt to resolve, and this machine's own, which sudo looks up.
cp --remove-destination --dereference /etc/resolv.conf /etc/hosts "$run_dir/root/etc/"

# Open while the root runs, so that its row adds up the steps above it and a failure is named.
step "in the root, all told"
setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child \
  bash "$run_dir/root$staged_clone/.ci/debian-release/enter_root.sh" "$run_dir/root" \
  "$staged_clone" "${readme_commands[@]}" </dev/null 9>&- &
entered_pid=$!
wait "$entered_pid"
