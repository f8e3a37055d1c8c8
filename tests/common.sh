# Sourced by the check scripts: the set-up that they all share.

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

# A value from the CMake cache of the build folder BUILD_DIR: cached BUILD_DIR NAME.
cached() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}
