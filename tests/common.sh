# Sourced by the test scripts: the set-up that they all share.
# shellcheck shell=sh

# Reports a failed check, naming the case when check_name is set, and ends the script.
fail() {
  echo "FAIL${check_name:+ ($check_name)}: $*" >&2
  exit 1
}

# Sets scratch to a new folder of its own, removed when the script exits.
make_scratch() {
  scratch=$(mktemp -d) || exit 1
  trap 'rm -rf "$scratch"' EXIT
}

# shellcheck source=../facts/load_build_facts.sh
. "$(dirname "$0")/../facts/load_build_facts.sh"
