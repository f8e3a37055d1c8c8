# Sourced by the scripts that read a build's facts: the tests', the package checks' and CI's.
# shellcheck shell=sh

# load_build_facts BUILD_DIR: reads the facts that CMake wrote into the build folder BUILD_DIR
# as it generated the build files (see build_facts.sh.in), or fails, saying why.
load_build_facts() {
  if [ ! -f "$1/build_facts.sh" ]; then
    echo "FAIL: $1 is no configured build folder (it has no build_facts.sh)" >&2
    exit 1
  fi
  # shellcheck source=../facts/build_facts.sh.in
  . "$1/build_facts.sh"
}
