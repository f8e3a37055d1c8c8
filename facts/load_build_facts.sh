# Sourced by the scripts that read a build's facts: the tests', the package checks' and CI's.
# shellcheck shell=sh

# load_build_facts FOLDER: reads the facts of one configuration of a build (see build_facts.sh.in)
# from FOLDER, where CMake wrote them as it generated the build files: the build folder, or in a
# build folder of several configurations, its folder of that configuration. Fails, saying why,
# where FOLDER has none.
load_build_facts() {
  if [ ! -f "$1/build_facts.sh" ]; then
    echo "FAIL: $1 holds no build's facts (build_facts.sh): no configured build folder, or one" \
      "of several configurations, whose facts are in its folder of each" >&2
    exit 1
  fi
  # shellcheck source=../facts/build_facts.sh.in
  . "$1/build_facts.sh"
}
