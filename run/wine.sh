#!/bin/sh
# Runs Wine in a home and prefix of the build's own under WINE_HOME, never the user's, with Wine's
# own error messages and no other debug channel, without offers to fetch .NET and HTML engines, in
# a UTF-8 locale, the only one in which Wine reads non-ASCII file names. It keeps one Wine server
# up while the tests or cpack's check run programs: a server per program exits with its last
# client, and a program that connects just then loses it ("wine client error: ... Connection
# reset by peer").
#
# The server is shared by whatever uses the prefix at once (runs of the tests and of cpack, and
# programs run by hand), each its user while it lives: the process that calls start (ctest, cpack)
# until it calls stop, and each program while it runs. It ends when its last user has, through
# stop or, for users that died first, a watcher, so that no run ends another's programs and
# nothing outlives the last.
#
# usage: wine.sh run WINE_HOME COMMAND...         (the build's runner: COMMAND in the prefix)
#        wine.sh start WINE_HOME WINE WINESERVER   (sets up a new prefix; prints started/running)
#        wine.sh stop WINE_HOME WINE WINESERVER    (the caller is done with the server)
set -u
# Like the programs, the server runs without the caller's preloaded libraries (fakeroot's).
unset LD_PRELOAD
action=$1
# Absolute, so that the command may change folders.
wine_home=$(cd "$2" && pwd) || exit 1
shift 2
export HOME="$wine_home" WINEPREFIX="$wine_home/prefix" \
  WINEDEBUG=-all,err+virtual,err+module,err+process WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8
users=$wine_home/users

# fixed_layout COMMAND...: COMMAND with the address layout fixed. Debian 12's wine64, which has no
# preloader, sits where the kernel starts its heap at a random place above it: now and then (one
# start in some thousands) the heap takes the page that Wine must map at a fixed address (Windows'
# shared user data), and Wine exits 1. The Windows program's own layout is Wine's choice either
# way.
fixed_layout() {
  setarch --addr-no-randomize "$@"
}

# with_lock: holds the prefix's lock of users, on file descriptor 8, until that is closed; the
# watcher's, once the home is deleted, fails rather than make it again.
users_lock=$wine_home/users.lock
with_lock() {
  if [ "$action" = watch ]; then
    exec 8<"$users_lock" && flock 8
  else
    mkdir -p "$users" && exec 8>"$users_lock" && flock 8
  fi
}

# user_name PID: the name under which the process PID is a user: its id and its start time, which
# another process given the same id later does not share. A process that has ended, though nothing
# has reaped it yet (where the system's first process reaps none), has none.
user_name() {
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # shellcheck disable=SC2086 # the fields after the command's name, which may hold spaces
  set -- ${stat##*) }
  case $1 in
    Z | X) return 1 ;;
  esac
  shift 19
  echo "$1"
}
add_user() {
  started=$(user_name "$1") && : >"$users/$1-$started"
}
# users_left: removes the users that have ended, and says whether any is left.
users_left() {
  left=1
  for user in "$users"/*-*; do
    [ -e "$user" ] || continue
    user=${user##*/}
    if [ "$(user_name "${user%-*}")" = "${user#*-}" ]; then
      left=0
    else
      rm -f "$users/$user"
    fi
  done
  return $left
}

case $action in
  run)
    with_lock && add_user "$$"
    exec 8>&-
    # fixed_layout's command, which exec cannot take from a function. The process keeps its id,
    # and so its name as a user, through exec.
    exec setarch --addr-no-randomize "$@"
    ;;
esac
wine=$1
wineserver=$2
case $action in
  start)
    # The server keeps the files it starts with, so none may be a pipe that a caller reads to its
    # end, nor a lock of the caller's (the release's): none of 3 to 9, those that a POSIX shell
    # can name, goes on. A caller's higher ones, which only bash opens, are the caller's to close.
    exec 3>&- 4>&- 5>&- 6>&- 7>&- 9>&-
    with_lock || exit 1
    add_user "$PPID" || exit 1
    if [ ! -d "$wine_home/prefix" ]; then
      fixed_layout "$wine" wineboot --init 8>&- || exit 1
      # The server that set the prefix up ends with it.
      "$wineserver" --wait 8>&- || exit 1
    fi
    # Until told to end, or a minute after its last client.
    log=$wine_home/wineserver.log
    fixed_layout "$wineserver" --persistent=60 </dev/null >/dev/null 2>"$log" 8>&-
    status=$?
    case $status in
      0)
        # Wine's services start with the server's first program and live as long as the server:
        # started now, they hold /dev/null, not the streams of a program that a caller reads.
        fixed_layout "$wine" cmd /c exit </dev/null >/dev/null 2>"$log" 8>&- ||
          { echo "Wine's services do not start: $(cat "$log")" >&2 && exit 1; }
        setsid sh "$0" watch "$wine_home" "$wine" "$wineserver" </dev/null >/dev/null 2>&1 8>&- &
        echo started
        ;;
      2) echo running ;; # wineserver's status where another server holds the prefix
      *) echo "wineserver --persistent=60 exits $status: $(cat "$log")" >&2 && exit 1 ;;
    esac
    ;;
  stop)
    with_lock || exit 1
    rm -f "$users/$PPID-$(user_name "$PPID")"
    # wineserver --kill fails where no server is up, which leaves nothing to end.
    users_left || { "$wineserver" --kill 2>/dev/null; "$wineserver" --wait; } || true
    ;;
  watch)
    # Ends the server once every user has ended, stopped or not, and itself with it.
    while sleep 1; do
      with_lock 2>/dev/null || exit 0
      users_left || { "$wineserver" --kill 2>/dev/null; "$wineserver" --wait; exit 0; }
      exec 8>&-
    done
    ;;
  *)
    echo "usage: wine.sh run WINE_HOME COMMAND..." \
      "| wine.sh start|stop WINE_HOME WINE WINESERVER" >&2
    exit 2
    ;;
esac
