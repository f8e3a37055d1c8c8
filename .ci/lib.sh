# Sourced by the CI scripts: steps, apt-get and the Debian mirror, and shell/common.sh.
# shellcheck shell=bash

# step NAME: ends the step before and announces this one, with the seconds since the start. Each
# step that ends writes its time to file descriptor 3, where that is open.
step() {
  finish_step 0
  current_step=$1
  step_started=$SECONDS
  echo "== [$SECONDS s] $1"
}
# finish_step STATUS: ends the current step, marked as failed unless STATUS is 0.
finish_step() {
  [[ -n ${current_step-} ]] || return 0
  local mark=""
  if (($1 != 0)); then
    mark=" (FAILED)"
    echo "== FAILED: $current_step" >&2
  fi
  ! { true >&3; } 2>/dev/null ||
    printf '%6ss  %s%s\n' $((SECONDS - ${step_started:-0})) "$current_step" "$mark" >&3
  current_step=""
}

# shellcheck source=../shell/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../shell/common.sh"

# apt_get ARGUMENT...: apt-get without questions, waiting out the locks that a fresh machine's
# jobs hold: ten minutes a try for dpkg's, and up to 120 tries while any lock is found.
apt_get() {
  local attempt errors status
  errors=$(mktemp)
  for attempt in $(seq 120); do
    status=0
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors" ||
      status=$?
    cat "$errors" >&2
    if ((status == 0)) || ! grep -q 'Could not get lock' "$errors"; then
      break
    fi
    echo "apt is busy; trying again ($attempt)" >&2
    sleep 5
  done
  rm -f "$errors"
  return "$status"
}

# find_debian_mirror: sets mirror to the URI of this machine's apt source labelled "Debian", this
# release's suite first, fetching apt's lists where it has none or refuses its cache.
find_debian_mirror() {
  mirror=$(debian_archive_uri 2>/dev/null) || mirror=""
  if [[ -z $mirror ]]; then
    apt_get update || fail "apt-get update fails: see which of the machine's sources above"
    mirror=$(debian_archive_uri)
  fi
  [[ -n $mirror ]] || fail "no apt source of this machine serves the Debian archive" \
    "(none of its deb entries has a Release file labelled Debian)"
}
debian_archive_uri() {
  local codename
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
  apt-get indextargets --format "\$(TARGET_OF) \$(LABEL) \$(RELEASE) \$(REPO_URI)" |
    awk -v codename="$codename" '$1 == "deb" && $2 == "Debian" {
      print ($3 == codename ? 1 : 2), $4 }' | sort -s -n -k 1,1 | awk 'NR == 1 { print $2 }'
}
