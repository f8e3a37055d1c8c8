# Sourced by the test scripts: the set-up that they all share.
# shellcheck shell=sh

# Sets scratch to a new folder of its own, removed when the script exits.
make_scratch() {
  scratch=$(mktemp -d) || exit 1
  trap 'rm -rf "$scratch"' EXIT
}

# unwrapped FILE: FILE's text on one line, a space for each run of spaces and line ends, as the
# messages of CMake's that it holds read before CMake wrapped their lines.
unwrapped() {
  tr -s ' \n' '  ' <"$1"
}

# shellcheck source=../shell/common.sh
. "$(dirname "$0")/../shell/common.sh"
