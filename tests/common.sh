# Sourced by the check scripts: the set-up that they all share.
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

# Reads what configuring wrote into the build folder BUILD_DIR about the build: its version, its
# machine, its tools and how its programs run (see cmake/check_settings.cmake).
load_settings() {
  [ -f "$1/check_settings.sh" ] || fail "$1 is no configured build folder (no check_settings.sh)"
  # shellcheck source=../cmake/check_settings.sh.in
  . "$1/check_settings.sh"
}
