# Sourced by the project's shell scripts (all but run/wine.sh and .ci/check_package_time.sh, which
# need none of it): how they report a failure, name a missing tool, read CMake's messages and its
# workflows, run a packer, probe for user namespaces and read a build's facts.
# shellcheck shell=sh

# fail MESSAGE...: ends the script with "FAIL (CHECK): MESSAGE" on standard error, fail_label in
# place of FAIL where set, and check_name as CHECK where set.
fail() {
  echo "${fail_label:-FAIL}${check_name:+ ($check_name)}: $*" >&2
  exit 1
}

# need COMMAND PACKAGE [PURPOSE]: fails unless COMMAND is found, naming its package and PURPOSE.
need() {
  command -v "$1" >/dev/null || fail "$1 not found${3:+, which $3}: install Debian's $2"
}

# unwrapped FILE: FILE's text on one line, a space for each run of spaces and line ends, as the
# messages of CMake's that it holds read before CMake wrapped their lines.
unwrapped() {
  tr -s ' \n' '  ' <"$1"
}

# workflow_presets: the names of the workflow presets, one a line, as cmake lists them.
workflow_presets() {
  cmake --list-presets=workflow | sed -n 's/^ *"\([^"]*\)".*/\1/p'
}

# as_packer COMMAND...: runs a packer's COMMAND as packages are made for the same bytes by anyone:
# with umask 022, as root, or as root under fakeroot where the caller is not root.
as_packer() {
  if [ "$(id -u)" -ne 0 ]; then
    need fakeroot fakeroot "packs as root"
    set -- fakeroot "$@"
  fi
  (umask 022 && "$@")
}

# user_namespaces_refused: whether the caller is refused a user namespace with a mount namespace
# (in a chroot, by some containers or security policies), with the reason in refusal.
user_namespaces_refused() {
  # shellcheck disable=SC2034 # read by the caller
  ! refusal=$(unshare --map-root-user --mount true 2>&1)
}

# load_build_facts FOLDER: reads the facts (build_facts.sh, which facts/build_facts.cmake writes)
# of a build's folder, or of one configuration's where it has several.
load_build_facts() {
  [ -f "$1/build_facts.sh" ] || fail "$1 holds no build's facts (build_facts.sh): no configured" \
    "build folder, or one of several configurations, whose facts are in its folder of each"
  # shellcheck source=/dev/null
  . "$1/build_facts.sh"
}

# build_fact FOLDER NAME: prints the fact NAME of FOLDER's build, or fails where it has none.
build_fact() {
  case $2 in
    *[!a-z_]* | "") fail "no fact can be named [$2]" ;;
  esac
  (load_build_facts "$1" && eval "[ -n \"\${$2+set}\" ]" || fail "$1's facts have no $2" &&
    eval "printf '%s\n' \"\${$2}\"")
}
