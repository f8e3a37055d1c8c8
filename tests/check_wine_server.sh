#!/usr/bin/env bash
# Checks the Wine server that run/wine.sh shares among its users, in a Wine home of the check's
# own: what its runner starts, and the server, have the address layout fixed; a user that is done
# (stop) ends no program of another user's nor one run by hand, and the server ends once the last
# of them has; a user killed outright, reaped or not, leaves no server behind. The programs that
# wait are Wine's cmd, reading a line that the check writes when it chooses.
#
# usage: check_wine_server.sh WINE WINESERVER
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
wine=$1 wineserver=$2
make_scratch
home=$scratch/wine-home
mkdir "$home"
wine_sh() {
  sh "$tests/../run/wine.sh" "$1" "$home" "${@:2}"
}

# What the check leaves at its end, or where it fails: its users and programs that have not ended,
# and once nothing of the home's runs, the scratch folder.
declare -A users programs
end_check() {
  local pid
  for pid in "${users[@]}" "${programs[@]}"; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  for _ in $(seq 300); do
    server_up || pgrep -f "wine.sh watch $home " >/dev/null || break
    sleep 0.1
  done
  rm -rf "$scratch"
}
trap end_check EXIT

# start_user NAME: a process that uses the server from now until a line reaches its pipe NAME.
start_user() {
  mkfifo "$scratch/$1"
  (exec 5<>"$scratch/$1"
  wine_sh start "$wine" "$wineserver" >/dev/null || exit 1
  touch "$scratch/$1.ready"
  read -r -u 5 _
  wine_sh stop "$wine" "$wineserver") &
  users[$1]=$!
  # Three minutes, for a prefix made on a loaded machine.
  for _ in $(seq 1800); do
    [[ -e $scratch/$1.ready ]] && return 0
    kill -0 "${users[$1]}" 2>/dev/null || fail "$1 cannot start the server"
    sleep 0.1
  done
  fail "$1 did not start the server within three minutes"
}
stop_user() {
  echo >"$scratch/$1"
  wait "${users[$1]}" || fail "$1's stop failed"
  unset "users[$1]"
}

# start_program NAME: a Windows program run by hand, which says it runs, then waits until a line
# reaches its pipe.
start_program() {
  mkfifo "$scratch/$1.in"
  # Not through wine_sh, so that the process started is the program's own, which exec keeps.
  sh "$tests/../run/wine.sh" run "$home" "$wine" \
    cmd /c 'echo running&set /p line=&cmd /c echo got %line%' \
    <"$scratch/$1.in" >"$scratch/$1.out" 2>"$scratch/$1.err" &
  programs[$1]=$!
  exec {descriptor}>"$scratch/$1.in"
  eval "program_input_$1=$descriptor"
  for _ in $(seq 1800); do
    grep -q running "$scratch/$1.out" && return 0
    kill -0 "${programs[$1]}" 2>/dev/null || fail "the program $1 does not start"
    sleep 0.1
  done
  fail "the program $1 did not start within three minutes"
}
# finish_program NAME: gives the program its line; it must end as it would alone.
finish_program() {
  local input status=0
  input=program_input_$1
  input=${!input}
  echo "$1" >&"$input"
  exec {input}>&-
  wait "${programs[$1]}" || status=$?
  unset "programs[$1]"
  [[ $status == 0 && $(tr -d '\r' <"$scratch/$1.out") == "running"$'\n'"got $1" ]] ||
    fail "the program $1 was cut off: status $status, output [$(cat "$scratch/$1.out")]," \
      "error [$(cat "$scratch/$1.err")]"
}

# server_pid: the Wine server of the home's that is up, if any, found by its environment, since a
# look through wineserver itself (--kill) would end it.
server_pid() {
  local pid
  for pid in $(pgrep wineserver); do
    [[ $(ps -o stat= -p "$pid") != Z* ]] &&
      { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$home/prefix" &&
      echo "$pid" && return 0
  done
}
server_up() {
  [[ -n $(server_pid) ]]
}
# expect_server_kept FOR: the server stays up for FOR seconds, as long as an ending would take.
expect_server_kept() {
  for _ in $(seq 0 $(($1 * 10))); do
    server_up || fail "the server ended while it had users"
    sleep 0.1
  done
}
# expect_nothing_left WITHIN: within WITHIN seconds, no server of the home's is up, nor its watcher:
# a time far above the second or so that its watcher takes, on a loaded machine too, and far below
# the minute that a server left to itself lives on.
expect_nothing_left() {
  for _ in $(seq 0 $(($1 * 10))); do
    server_up || pgrep -f "wine.sh watch $home " >/dev/null || return 0
    sleep 0.1
  done
  fail "a server or its watcher is still up $1 s after the last user"
}

check_name="the address layout"
# expect_fixed_layout WHAT PERSONALITY: ADDR_NO_RANDOMIZE, 0x0040000, is in the PERSONALITY of
# WHAT.
expect_fixed_layout() {
  if [[ -z $2 ]] || ! ((0x$2 & 0x0040000)); then
    fail "$1: the address layout is random (personality [$2])"
  fi
}
expect_fixed_layout "a program that the runner starts" "$(wine_sh run cat /proc/self/personality)"

check_name="users and programs beside a stop"
start_user first
expect_fixed_layout "the server" "$(cat "/proc/$(server_pid)/personality" 2>/dev/null)"
start_user second
start_program by_hand
stop_user first
expect_server_kept 1
finish_program by_hand
start_program last
stop_user second
expect_server_kept 1
finish_program last
expect_nothing_left 20
echo "two users and two programs by hand: none cut off; the server ended after the last"

check_name="a user killed outright"
start_user killed
kill -KILL "${users[killed]}"
wait "${users[killed]}" 2>/dev/null
unset "users[killed]"
expect_nothing_left 20
echo "a user killed outright: its server ended"

check_name="a user killed outright, whom nothing reaps"
# The user is a child of a process that becomes sleep, which reaps none: killed, it stays a zombie,
# as under a container's first process that reaps nothing.
bash -c '(echo "$BASHPID" >"$4.pid"; sh "$0" start "$1" "$2" "$3" >/dev/null && touch "$4.ready" &&
  exec sleep 600) & exec sleep 600' "$tests/../run/wine.sh" "$home" "$wine" "$wineserver" \
  "$scratch/unreaped" &
programs[unreaping]=$!
for _ in $(seq 1800); do
  [[ -e $scratch/unreaped.ready ]] && break
  sleep 0.1
done
[[ -e $scratch/unreaped.ready ]] || fail "the user did not start the server within three minutes"
unreaped=$(<"$scratch/unreaped.pid")
kill -KILL "$unreaped"
for _ in $(seq 100); do
  [[ $(ps -o stat= -p "$unreaped") == Z* ]] && break
  sleep 0.1
done
[[ $(ps -o stat= -p "$unreaped") == Z* ]] || fail "the killed user is no zombie"
expect_nothing_left 20
echo "a user killed outright, left a zombie: its server ended"

check_name="the last user's stop"
start_user alone
stop_user alone
! server_up || fail "the server is up after its last user's stop"
expect_nothing_left 20
echo "the last user's stop: the server ended with it"
