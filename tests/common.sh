# Sourced by the test scripts: the set-up that they all share.
# shellcheck shell=sh

# Sets scratch to a new folder of its own, removed when the script exits.
make_scratch() {
  scratch=$(mktemp -d) || exit 1
  trap 'rm -rf "$scratch"' EXIT
}

# shellcheck source=../shell/common.sh
. "$(dirname "$0")/../shell/common.sh"
