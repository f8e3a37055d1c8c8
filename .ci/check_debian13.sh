#!/usr/bin/env bash
# Proves that the README's commands pass on a minimal Debian 13 ("trixie") system, run by an
# ordinary user with umask 002 in a fresh clone of the commit checked out here: its prerequisite
# lines (through sudo), its build line (which must print 8), then the commands listed below.
#
# The minimal root is bootstrapped into cached_root, made again once root_max_age_days old, and
# each run works in a copy of it. The copy is entered in a private mount namespace with pivot_root,
# not chroot, under which the kernel refuses the user namespaces that the tests use. Every mount
# lives and dies with that namespace, so none outlives the run, however it ends.
#
# usage: bash .ci/check_debian13.sh   (as root, from the top of a git checkout)
set -euo pipefail

suite=trixie
cache_dir=/var/cache/difference-ci
cached_root=$cache_dir/debian13
root_ready_marker=$cached_root.ready
root_max_age_days=7
user_name=builder
preferred_uid=1000
staged_clone=/var/tmp/clone
# Run by the user in the clone, in this order, after the README's prerequisites and build line.
readme_commands=(
  "cmake --workflow --preset dev"
  "cmake --workflow --preset windows-cross"
  "cmake --workflow --preset linux-aarch64-cross"
  "cmake --workflow --preset package"
)

# Steps, on the host and in the root alike; their times go to file descriptor 3, which the root
# inherits, for one table at the end.
step() { finish_step 0 && current_step=$1 step_started=$SECONDS && echo "== $1"; }
finish_step() {
  [[ -n ${current_step-} ]] || return 0
  local mark=""
  if (($1 != 0)); then mark=" (FAILED)" && echo "== FAILED: $current_step" >&2; fi
  printf '%6ss  %s%s\n' $((SECONDS - step_started)) "$current_step" "$mark" >&3
  current_step=""
}
fail() { echo "$*" >&2; exit 1; }

# The URI of the Debian archive among this machine's apt sources: a deb entry whose Release file
# says "Label: Debian" (not Debian-Security, not a third party's), this release's suite first.
debian_mirror() {
  local codename
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
  apt-get indextargets --format "\$(TARGET_OF) \$(LABEL) \$(RELEASE) \$(REPO_URI)" |
    awk -v codename="$codename" '$1 == "deb" && $2 == "Debian" {
      print ($3 == codename ? 1 : 2), $4 }' | sort -s -n -k 1,1 | awk 'NR == 1 { print $2 }'
}

# Another apt job (a fresh machine runs its own) may hold apt's locks a while: wait, not fail.
apt_get() {
  local attempt status
  for attempt in {1..60}; do
    status=0
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$host_tmp/apt" ||
      status=$?
    cat "$host_tmp/apt" >&2
    ((status != 0)) || return 0
    grep -q 'Could not get lock' "$host_tmp/apt" || return "$status"
    echo "apt is busy; trying again ($attempt)" >&2 && sleep 10
  done
  return 1
}

# Into a sibling folder, moved into place whole; the marker comes last, so that a root without it,
# or an interrupted bootstrap, is never taken for complete.
bootstrap_root() {
  local new_root=$cached_root.incomplete log=$cached_root.debootstrap.log
  echo "debootstrap --variant=minbase $suite $new_root $mirror (log: $log)"
  if ! debootstrap --variant=minbase "$suite" "$new_root" "$mirror" >"$log" 2>&1; then
    cat "$new_root/debootstrap/debootstrap.log" >>"$log" 2>/dev/null || true
    tail -n 15 "$log" >&2
    fail "debootstrap failed; its log is $log"
  fi
  rm -f "$root_ready_marker"
  rm -rf --one-file-system "$cached_root"
  mv "$new_root" "$cached_root"
  echo "debootstrap --variant=minbase $suite from $mirror, $(date -u)" >"$root_ready_marker"
}

# PID 1 of new mount and PID namespaces, with the host's tools: mounts what a system needs in the
# run's root and makes it the root, for inside_root.
enter_root() {
  local new_root=$1
  shift
  step "entering the copy: mounts, pivot_root"
  mount --bind "$new_root" "$new_root"
  mount -t proc proc "$new_root/proc"
  mount -t sysfs sysfs "$new_root/sys"
  mount --rbind /dev "$new_root/dev"
  cd "$new_root"
  pivot_root . .
  umount --lazy .
  finish_step 0
  exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "set -euo pipefail
    $(declare -f step finish_step fail inside_root run_as_user)
    trap 'finish_step \$?' EXIT; inside_root \"\$@\"" inside "$@"
}

# In the new root, as its root: sudo and the user, then the README's lines as the user.
inside_root() {
  local staged_clone=$1 user_name=$2 preferred_uid=$3
  shift 3
  local uid_option=() prerequisites=() failed=() line build_line home clone readme user_uid user_gid
  export DEBIAN_FRONTEND=noninteractive
  step "apt-get update (a cached root's lists may be stale)"
  apt-get update
  step "installing sudo, adding $user_name, who may use it without a password"
  apt-get install -y sudo
  getent passwd "$preferred_uid" >/dev/null || uid_option=(--uid "$preferred_uid")
  useradd --create-home --shell /bin/bash "${uid_option[@]}" "$user_name"
  # The README's lines call apt-get through sudo, which must keep it non-interactive; they also
  # ask before they install, and no one is there to answer.
  printf '%s ALL=(ALL:ALL) NOPASSWD: ALL\nDefaults env_keep += "DEBIAN_FRONTEND"\n' "$user_name" \
    >"/etc/sudoers.d/$user_name"
  chmod 0440 "/etc/sudoers.d/$user_name"
  visudo -cf "/etc/sudoers.d/$user_name"
  echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90assume-yes
  home=$(getent passwd "$user_name" | cut -d: -f6)
  clone=$home/difference readme=$home/difference/README.md
  user_uid=$(id -u "$user_name") user_gid=$(id -g "$user_name")
  mv "$staged_clone" "$clone"
  chown -R "$user_uid:$user_gid" "$clone"

  step "user namespaces work for $user_name (the tests use them)"
  run_as_user "unshare --map-root-user true"

  # The README's prerequisites: the first span of code after "prerequisites", if it starts with
  # sudo (not the line that installs the package made by the build).
  mapfile -t prerequisites < <(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' "$readme" |
    grep -o "[Pp]rerequisites[^\`]*\`sudo [^\`]*\`" | sed "s/^[^\`]*\`//; s/\`\$//")
  ((${#prerequisites[@]})) || fail "README.md names no prerequisites that start with sudo"
  for line in "${prerequisites[@]}"; do
    step "prerequisites: $line"
    run_as_user "$line"
  done

  build_line=$(grep -m 1 '^cmake --preset release && ' "$readme") ||
    fail "README.md has no line that starts with 'cmake --preset release && '"
  step "the README's build line: $build_line"
  run_as_user "$build_line" | tee /tmp/build-line.out
  [[ $(tail -n 1 /tmp/build-line.out) == 8 ]] || fail "its last line is not 8"
  # The program that it ends with prints 8 and nothing else.
  run_as_user "${build_line##*&& }" >/tmp/program.out
  printf '8\n' | cmp -s - /tmp/program.out ||
    fail "${build_line##*&& } printed [$(cat /tmp/program.out)], not just 8"

  # Each runs even when one before it failed: each failure is worth knowing.
  for line in "$@"; do
    step "$line"
    if run_as_user "$line"; then finish_step 0; else { finish_step 1; failed+=("$line"); }; fi
  done
  ((${#failed[@]} == 0)) || fail "failed: $(printf '[%s] ' "${failed[@]}")"
}

# Runs a line with bash -c as the user, in the clone, with umask 002 and a login's environment.
run_as_user() {
  (umask 002 && cd "$clone" && exec setpriv --reuid="$user_uid" --regid="$user_gid" \
    --init-groups env -i HOME="$home" USER="$user_name" LOGNAME="$user_name" SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    bash -c "$1") </dev/null 3>&-
}

# The root's processes die with unshare (--kill-child), which dies with this script even when
# that is killed outright (--pdeathsig).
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
    echo "== the README's commands pass on Debian 13"
  else
    echo "== the Debian 13 check FAILED or was stopped (status $status): see the steps above" >&2
  fi
  [[ -z $run_dir ]] || rm -rf --one-file-system "$run_dir"
  rm -rf "$host_tmp"
}

((EUID == 0)) || fail "run this as root: it bootstraps a system and mounts file systems"
checkout=$(git rev-parse --show-toplevel)
commit=$(git rev-parse HEAD)
host_tmp=$(mktemp -d)
exec 3>>"$host_tmp/times"
run_dir="" entered_pid="" bootstrap_seconds=0
trap on_exit EXIT
trap 'stop_root 130' INT
trap 'stop_root 143' TERM

step "reading the Debian mirror from this machine's apt sources"
mirror=$(debian_mirror)
# apt tells which source is Debian's by the Release files that apt-get update fetches.
if [[ -z $mirror ]] || ! command -v debootstrap >/dev/null; then
  apt_get update
  mirror=$(debian_mirror)
fi
[[ -n $mirror ]] || fail "no apt source of this machine serves the Debian archive" \
  "(none of its deb entries has a Release file labelled Debian)"
echo "mirror: $mirror"
if ! command -v debootstrap >/dev/null; then
  step "installing debootstrap"
  apt_get install -y debootstrap
fi

step "waiting for any other run of this check (lock: $cache_dir/lock)"
mkdir -p "$cache_dir"
exec 9>"$cache_dir/lock"
flock 9
# Left behind by runs that were killed outright.
rm -rf --one-file-system "$cache_dir"/run.* "$cached_root.incomplete"

if [[ -f $root_ready_marker && -d $cached_root &&
  -z $(find "$root_ready_marker" -mmin +$((root_max_age_days * 24 * 60))) ]]; then
  echo "reusing $cached_root: $(cat "$root_ready_marker")"
else
  step "bootstrapping a minimal Debian 13 into $cached_root"
  bootstrap_root
  bootstrap_seconds=$((SECONDS - step_started))
fi

# Each run gets a root of its own, so that each starts from the same minimal system.
step "copying the cached root for this run, cloning HEAD into it"
run_dir=$(mktemp -d "$cache_dir/run.XXXXXX")
cp -a "$cached_root" "$run_dir/root"
# Copied, not hard-linked, so that handing it to the user leaves the checkout alone.
git clone --quiet --no-hardlinks --no-checkout "$checkout" "$run_dir/root$staged_clone"
git -C "$run_dir/root$staged_clone" checkout --quiet --detach "$commit"
chmod 1777 "$run_dir/root/tmp"
# Names for apt to resolve, and this machine's own, which sudo looks up.
rm -f "$run_dir/root/etc/resolv.conf" "$run_dir/root/etc/hosts"
cp --dereference /etc/resolv.conf /etc/hosts "$run_dir/root/etc/"

# Open while the root runs, so that its row adds up the steps above it and a failure is named.
step "in the root, all told"
setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child \
  bash -c "set -euo pipefail
    $(declare -f step finish_step fail enter_root inside_root run_as_user)
    trap 'finish_step \$?' EXIT; enter_root \"\$@\"" enter "$run_dir/root" "$staged_clone" \
  "$user_name" "$preferred_uid" "${readme_commands[@]}" </dev/null 9>&- &
entered_pid=$!
wait "$entered_pid"
