#!/bin/sh
# The cases in which the tests and the packer run the program: runs it as a process in one case
# and checks the exact bytes on standard output and standard error, and the exit status, within a
# time limit well above a start under an emulator on a slow machine, so that a hang fails.
#
# usage: program_cases.sh [OPTION...] CASE LINE_END EXPECTED_STDOUT_TEXT -- COMMAND...
#        program_cases.sh --list   (the names of the cases, one a line)
#   LINE_END is "lf", or "crlf" for a program whose text streams turn a line feed into CR LF.
#   COMMAND is the program, behind an emulator if it needs one.
#   --emulator-shares-stderr: the emulator may add to standard error: only search it for the line.
#   --time-limit=SECONDS: the limit of each run, 60 s unless given.
# A failing case shows the command, its standard error and its exit status.
set -u

# shellcheck source=../shell/common.sh
. "$(dirname "$0")/../shell/common.sh"

cases="no_arguments through_a_pipe odd_arguments empty_environment input_left_unread input_closed
no_files_created output_full output_closed"
if [ "${1-}" = --list ]; then
  # shellcheck disable=SC2086 # one case a word
  printf '%s\n' $cases
  exit 0
fi

stderr_shared=false
time_limit=60
while true; do
  case ${1-} in
    --emulator-shares-stderr) stderr_shared=true ;;
    --time-limit=*) time_limit=${1#*=} ;;
    *) break ;;
  esac
  shift
done
check_name=${1-}
line_end=${2-}
expected_text=${3-}
[ "${4-}" = -- ] ||
  fail "usage: program_cases.sh [OPTION...] CASE LINE_END EXPECTED_STDOUT_TEXT -- COMMAND..."
shift 4
command_line=$*
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

# timeout stops a run at the limit (status 124), and kills it 5 s later if it is still there (137).
run() {
  timeout --kill-after=5 "$time_limit" "$@"
}

hex() {
  od -An -v -tx1 "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# text_line TEXT FILE: TEXT and the platform's line end, to compare byte for byte.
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
  case $1 in
    124) [ "$1" -eq "$2" ] || fail_run "exit status $1, expected $2: the run did not end" \
      "within the time limit of $time_limit s, and timeout stopped it" ;;
    137) [ "$1" -eq "$2" ] || fail_run "exit status $1, expected $2: the run was killed, as" \
      "timeout kills one that outlasts its time limit of $time_limit s by 5 s" ;;
  esac
  [ "$1" -eq "$2" ] || fail_run "exit status $1, expected $2"
}
expect_bytes() {
  cmp -s "$1" "$2" || fail_run "$3 is [$(hex "$1")], expected [$(hex "$2")]"
}

# The ordinary run: the one line on standard output, nothing else, success.
expect_success() {
  expect_status "$1" 0
  expect_bytes "$scratch/out" "$scratch/expected.out" "standard output"
  $stderr_shared ||
    expect_bytes "$scratch/err" "$scratch/empty" "standard error"
}

# A line that could not be written: nothing on standard output, the reason on standard error.
expect_write_error() {
  expect_status "$1" 1
  text_line "difference: write error: $2" "$scratch/expected.err"
  if $stderr_shared; then
    grep -qxF -f "$scratch/expected.err" "$scratch/err" ||
      fail_run "standard error lacks the line [$(hex "$scratch/expected.err")]"
  else
    expect_bytes "$scratch/err" "$scratch/expected.err" "standard error"
  fi
}

case $check_name in
  no_arguments)
    run "$@" >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  through_a_pipe)
    { run "$@" 2>"$scratch/err"; echo $? >"$scratch/status"; } | cat >"$scratch/out"
    expect_success "$(cat "$scratch/status")"
    ;;
  odd_arguments)
    # Long, yet inside the 32767 characters that Windows allows a whole command line.
    long=$(printf '%030000d' 0)
    for argument in '' '--help' '-' '-1' 'x y' "$(printf '\377\376\200')" "$long"; do
      # A failure names the argument, by its length and its start.
      command_line="$* [an argument of ${#argument} characters: $(printf '%.12s' "$argument")]"
      run "$@" "$argument" >"$scratch/out" 2>"$scratch/err"
      expect_success $?
    done
    command_line="$* --version 12 20 --"
    run "$@" --version 12 20 -- >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  empty_environment)
    # An emulator that needs variables of its own sets them itself, behind env -i.
    run env -i "$@" >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  input_left_unread)
    printf 'first line\nsecond line\n' >"$scratch/input"
    # The program and cat share one open file: whatever the program read would be missing for cat.
    { run "$@" >"$scratch/out" 2>"$scratch/err"; echo $? >"$scratch/status"; cat >"$scratch/rest"; } \
      <"$scratch/input"
    expect_success "$(cat "$scratch/status")"
    expect_bytes "$scratch/rest" "$scratch/input" "the input left for the next reader"
    ;;
  input_closed)
    run "$@" <&- >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    ;;
  no_files_created)
    mkdir "$scratch/work"
    (cd "$scratch/work" && run "$@") >"$scratch/out" 2>"$scratch/err"
    expect_success $?
    [ -z "$(ls -A "$scratch/work")" ] || fail_run "left files behind: $(ls -A "$scratch/work")"
    ;;
  output_full)
    run "$@" >/dev/full 2>"$scratch/err"
    expect_write_error $? "No space left on device"
    ;;
  output_closed)
    run "$@" >&- 2>"$scratch/err"
    expect_write_error $? "Bad file descriptor"
    ;;
  *)
    fail "no such case"
    ;;
esac
exit 0
