#!/bin/sh
# The table of cases in which the program is run, for the tests and for the packer alike, which
# runs each packed program through it before the package is kept. Runs the program as a process in
# one case and checks what a user would see: the exact bytes on standard output and standard
# error, and the exit status.
#
# usage: program_cases.sh CASE LINE_END EXPECTED_STDOUT_TEXT -- COMMAND...
#        program_cases.sh --list   (the names of the cases, one a line)
#   LINE_END is "lf", or "crlf" for a program whose text streams turn a line feed into CR LF.
#   COMMAND is the program, behind an emulator if it needs one.
# An emulator that writes its own diagnostics to the program's standard error sets
# STDERR_SHARED_WITH_EMULATOR=1: standard error is then only searched for the program's own line,
# and a case that Wine's own failure spoils runs once more.
# A failing case shows the command, its standard error and its exit status.
set -u

# Reports a failed case, naming it, and ends the script.
fail() {
  echo "FAIL${check_name:+ ($check_name)}: $*" >&2
  exit 1
}

cases="no_arguments through_a_pipe odd_arguments empty_environment input_left_unread input_closed
no_files_created output_full output_closed"
if [ "$1" = --list ]; then
  # shellcheck disable=SC2086 # one case a word
  printf '%s\n' $cases
  exit 0
fi

# Wine's client now and then loses its server in the middle of a run ("wine client error:0:
# recvmsg: Connection reset by peer"), a failure of the emulator, not of the program: a case that
# fails so behind Wine is run once more, and says so. Any other failure stands.
if [ "${STDERR_SHARED_WITH_EMULATOR:-0}" = 1 ] && [ -z "${PROGRAM_CASE_RERUN-}" ]; then
  first_run_errors=$(mktemp) || exit 1
  PROGRAM_CASE_RERUN=no sh "$0" "$@" 2>"$first_run_errors"
  status=$?
  if [ "$status" -ne 0 ] && grep -q 'wine client error' "$first_run_errors"; then
    echo "note ($1): Wine lost its server, so the case runs once more:" >&2
    sed 's/^/  /' "$first_run_errors" >&2
    rm -f "$first_run_errors"
    PROGRAM_CASE_RERUN=yes exec sh "$0" "$@"
  fi
  cat "$first_run_errors" >&2
  rm -f "$first_run_errors"
  exit "$status"
fi

check_name=$1
line_end=$2
expected_text=$3
[ "${4-}" = -- ] || fail "usage: program_cases.sh CASE LINE_END EXPECTED_STDOUT_TEXT -- COMMAND..."
shift 4
command_line=$*
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

hex() {
  od -An -v -tx1 "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# Writes TEXT and the platform's line end to FILE, so files can be compared byte for byte.
text_line() {
  if [ "$line_end" = crlf ]; then
    printf '%s\r\n' "$1" >"$2"
  else
    printf '%s\n' "$1" >"$2"
  fi
}

text_line "$expected_text" "$scratch/expected.out"
: >"$scratch/empty"

# A run that is not what it should be, with what shows why.
fail_run() {
  fail "$*
  command: $command_line
  standard error: [$(cat "$scratch/err" 2>/dev/null)]"
}
# A run's exit status against the one expected, and a file's bytes against those of another.
expect_status() {
  [ "$1" -eq "$2" ] || fail_run "exit status $1, expected $2"
}
expect_bytes() {
  cmp -s "$1" "$2" || fail_run "$3 is [$(hex "$1")], expected [$(hex "$2")]"
}

# The ordinary run: the one line on standard output, nothing else, success.
expect_success() {
  expect_status "$1" 0
  expect_bytes "$scratch/out" "$scratch/expected.out" "standard output"
  [ "${STDERR_SHARED_WITH_EMULATOR:-0}" = 1 ] ||
    expect_bytes "$scratch/err" "$scratch/empty" "standard error"
}

# A line that could not be written: nothing on standard output, the reason on standard error,
# failure.
expect_write_error() {
  expect_status "$1" 1
  text_line "difference: write error: $2" "$scratch/expected.err"
  if [ "${STDERR_SHARED_WITH_EMULATOR:-0}" = 1 ]; then
    grep -qxF -f "$scratch/expected.err" "$scratch/err" ||
      fail_run "standard error lacks the line [$(hex "$scratch/expected.err")]"
  else
    expect_bytes "$scratch/err" "$scratch/expected.err" "standard error"
  fi
}

case $check_name in
  no_arguments)
    "$@" >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  through_a_pipe)
    { "$@" 2>"$scratch/err"; echo $? >"$scratch/status"; } | cat >"$scratch/out"
    expect_success "$(cat "$scratch/status")"
    ;;
  odd_arguments)
    # Long, yet inside the 32767 characters that Windows allows a whole command line.
    long=$(printf '%030000d' 0)
    for argument in '' '--help' '-' '-1' 'x y' "$(printf '\377\376\200')" "$long"; do
      "$@" "$argument" >"$scratch/out" 2>"$scratch/err"
      expect_success $?
    done
    "$@" --version 12 20 -- >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  empty_environment)
    # An emulator that needs variables of its own sets them itself, behind env -i.
    env -i "$@" >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  input_left_unread)
    printf 'first line\nsecond line\n' >"$scratch/input"
    # The program and cat share one open file: whatever the program read would be missing for cat.
    { "$@" >"$scratch/out" 2>"$scratch/err"; echo $? >"$scratch/status"; cat >"$scratch/rest"; } \
      <"$scratch/input"
    expect_success "$(cat "$scratch/status")"
    expect_bytes "$scratch/rest" "$scratch/input" "the input left for the next reader"
    ;;
  input_closed)
    "$@" <&- >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  no_files_created)
    mkdir "$scratch/work"
    (cd "$scratch/work" && exec "$@") >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    [ -z "$(ls -A "$scratch/work")" ] || fail_run "left files behind: $(ls -A "$scratch/work")"
    ;;
  output_full)
    "$@" >/dev/full 2>"$scratch/err"
    expect_write_error $? "No space left on device"
    ;;
  output_closed)
    "$@" >&- 2>"$scratch/err"
    expect_write_error $? "Bad file descriptor"
    ;;
  *)
    fail "no such case"
    ;;
esac
exit 0
