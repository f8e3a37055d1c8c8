# Sourced by every shell script of the project (the tests', the packer's table of cases, CI's and
# the release's): how they report a failure, name a tool that is missing, probe for user
# namespaces and read a build's facts.
# shellcheck shell=sh

# fail MESSAGE...: reports a failure on standard error and ends the script, as
# "FAIL (CHECK): MESSAGE": with fail_label in place of FAIL where the script sets one, and the name
# of the check where it sets check_name.
fail() {
  echo "${fail_label:-FAIL}${check_name:+ ($check_name)}: $*" >&2
  exit 1
}

# need COMMAND PACKAGE [PURPOSE]: fails unless COMMAND is found, naming the Debian package that
# has it, and what needs it.
need() {
  command -v "$1" >/dev/null || fail "$1 not found${3:+, which $3}: install Debian's $2"
}

# user_namespaces_refused: whether this system refuses the caller a user namespace of its own,
# and a mount namespace in it (in a chroot, under some container or security policies), with the
# reason in refusal.
user_namespaces_refused() {
  # shellcheck disable=SC2034 # read by the caller
  ! refusal=$(unshare --map-root-user --mount true 2>&1)
}

# load_build_facts FOLDER: reads the facts of one configuration of a build (facts/build_facts.cmake)
# from FOLDER: the build folder, or in one of several configurations, its folder of that one.
load_build_facts() {
  [ -f "$1/build_facts.sh" ] || fail "$1 holds no build's facts (build_facts.sh): no configured" \
    "build folder, or one of several configurations, whose facts are in its folder of each"
  # shellcheck source=/dev/null
  . "$1/build_facts.sh"
}

# build_fact FOLDER NAME: prints the fact NAME of the build whose facts FOLDER holds, or fails
# where the facts have no such name.
build_fact() {
  case $2 in
    *[!a-z_]* | "") fail "no fact can be named [$2]" ;;
  esac
  (load_build_facts "$1" && eval "[ -n \"\${$2+set}\" ]" || fail "$1's facts have no $2" &&
    eval "printf '%s\n' \"\${$2}\"")
}
