#!/usr/bin/env bash
# Run as root in the system that enter_root.sh entered: adds a user, builder (uid 1000 where it is
# free, as a first user's), with password-less sudo, moves the clone into its home at a path with
# spaces, a quote and non-ASCII letters, and as that user, with umask 002, runs README.md's and
# BUILDING.md's prerequisite lines (skipping, and naming, those the mirror answers 404 for), the
# build line and each COMMAND, which write only build and temp folders.
# usage: follow_readme.sh STAGED_CLONE COMMAND...
set -euo pipefail
# Read now: the clone moves into the user's home below.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
staged_clone=$1
shift
user_name=builder
preferred_uid=1000
trap 'finish_step $?' EXIT

# run_as_user LINE: bash runs LINE as the user in the clone, umask 002, with a login's environment.
run_as_user() {
  (umask 002 && cd "$clone" && exec setpriv --reuid="$user_uid" --regid="$user_gid" \
    --init-groups env -i HOME="$home" USER="$user_name" LOGNAME="$user_name" SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    bash -c "$1") </dev/null 3>&-
}

# A root that lives for one run needs no file synced as dpkg unpacks it.
echo force-unsafe-io >/etc/dpkg/dpkg.cfg.d/ci-unsafe-io
step "apt-get update (a cached root's lists may be stale)"
apt_get update
step "installing sudo, adding $user_name, who may use it without a password"
apt_get install -y sudo
uid_option=()
getent passwd "$preferred_uid" >/dev/null || uid_option=(--uid "$preferred_uid")
useradd --create-home --shell /bin/bash "${uid_option[@]}" "$user_name"
# The README's sudo apt-get must stay non-interactive and not ask: no one is there to answer.
printf '%s ALL=(ALL:ALL) NOPASSWD: ALL\nDefaults env_keep += "DEBIAN_FRONTEND"\n' "$user_name" \
  >"/etc/sudoers.d/$user_name"
chmod 0440 "/etc/sudoers.d/$user_name"
visudo -cf "/etc/sudoers.d/$user_name"
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90assume-yes
home=$(getent passwd "$user_name" | cut -d: -f6)
folder="$home/the builder's path with spaces"
clone="$folder/Übung ñ"
readme=$clone/README.md
guides=("$readme" "$clone/BUILDING.md")
user_uid=$(id -u "$user_name")
user_gid=$(id -g "$user_name")
mkdir "$folder"
mv "$staged_clone" "$clone"
chown -R "$user_uid:$user_gid" "$folder"

# Every file of the home but those of the clone, which git looks after.
home_state() {
  find "$home" -path "$clone" -prune -o -printf '%p %y %m %s %T@\n' | LC_ALL=C sort
}
home_before=$(home_state)

step "user namespaces work for $user_name (the tests use them)"
run_as_user "unshare --map-root-user true"

# The prerequisite lines of the README, then of BUILDING.md: every span of code that runs apt-get
# install through sudo, but those that install a package file that the build makes (./difference_*).
backtick='`'
mapfile -t prerequisites < <(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' "${guides[@]}" |
  grep -o "${backtick}sudo [^$backtick]*$backtick" | tr -d "$backtick" | grep 'apt-get install' |
  grep -v ' \./')
((${#prerequisites[@]})) ||
  fail "README.md and BUILDING.md have no prerequisite line (sudo ... apt-get install)"
skipped=()
for line in "${prerequisites[@]}"; do
  step "prerequisites: $line"
  status=0
  run_as_user "$line" 2>&1 | tee /tmp/prerequisites.log || status=$?
  if ((status != 0)); then
    grep -q '404 *Not Found' /tmp/prerequisites.log || fail "the line fails (status $status)"
    echo "== SKIPPED: the mirror answers 404 for packages of this line"
    skipped+=("$line")
  fi
done

build_line=$(grep -m 1 '^cmake --preset release && ' "$readme") ||
  fail "README.md has no line that starts with 'cmake --preset release && '"
step "the README's build line: $build_line"
run_as_user "$build_line" | tee /tmp/build-line.out
expected=$(build_fact "$clone/build/release" expected_output)
[[ $(tail -n 1 /tmp/build-line.out) == "$expected" ]] || fail "its last line is not $expected"
# The program that it ends with prints that line and nothing else.
run_as_user "${build_line##*&& }" >/tmp/program.out
printf '%s\n' "$expected" | cmp -s - /tmp/program.out ||
  fail "${build_line##*&& } printed [$(cat /tmp/program.out)], not just $expected"

# Each runs even when one before it failed: each failure is worth knowing.
failed=()
for line in "$@"; do
  step "$line"
  if run_as_user "$line"; then finish_step 0; else
    finish_step 1
    failed+=("$line")
  fi
done
if ((${#skipped[@]})); then
  echo "== prerequisite lines skipped, since the mirror answers 404 for their packages:"
  printf '   %s\n' "${skipped[@]}"
fi
((${#failed[@]} == 0)) || fail "failed: $(printf '[%s] ' "${failed[@]}")"

step "the builds and tests wrote only into the build folder and the temporary folders"
home_after=$(home_state)
[[ $home_before == "$home_after" ]] ||
  fail "the user's home changed: $(diff <(echo "$home_before") <(echo "$home_after"))"
# The clone is the user's, which git reads for root only when told it is safe.
status=$(git -c safe.directory="$clone" -C "$clone" status --porcelain --ignored)
outside=$(grep -vx '!! build/' <<<"$status" || true)
[[ -z $outside ]] || fail "the clone holds more than its build folder: $outside"
