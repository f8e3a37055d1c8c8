#!/bin/sh
# Runs Wine in a home and prefix of the build's own under WINE_HOME, never the user's, without
# debug channels or offers to fetch .NET and HTML engines, in a UTF-8 locale, the only one in which
# Wine reads non-ASCII file names. It keeps one Wine server up while the tests or cpack's check run
# programs: a server per program exits with its last client, and a program that connects just then
# loses it ("wine client error: ... Connection reset by peer").
#
# usage: wine.sh run WINE_HOME COMMAND...         (the build's runner: COMMAND in the prefix)
#        wine.sh start WINE_HOME WINE WINESERVER   (sets up a new prefix; prints started/running)
#        wine.sh stop WINE_HOME WINE WINESERVER    (ends the server, if one is up)
set -u
# Like the programs, the server runs without the caller's preloaded libraries (fakeroot's).
unset LD_PRELOAD
action=$1
# Absolute, so that the command may change folders.
wine_home=$(cd "$2" && pwd) || exit 1
shift 2
export HOME="$wine_home" WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8
[ "$action" != run ] || exec "$@"
wine=$1
wineserver=$2
case $action in
  start)
    # The server keeps the files it starts with, so none may be a pipe that a caller reads to its
    # end, nor a lock of the caller's (the release's): none past the standard three go on.
    exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
    if [ ! -d "$wine_home/prefix" ]; then
      "$wine" wineboot --init || exit 1
      # The server that set the prefix up ends with it.
      "$wineserver" --wait || exit 1
    fi
    # Until told to end, or a minute after its last client.
    log=$wine_home/wineserver.log
    "$wineserver" --persistent=60 </dev/null >/dev/null 2>"$log"
    status=$?
    case $status in
      0)
        # Wine's services start with the server's first program and live as long as the server:
        # started now, they hold /dev/null, not the streams of a program that a caller reads.
        "$wine" cmd /c exit </dev/null >/dev/null 2>&1 ||
          { echo "Wine's services do not start" >&2 && exit 1; }
        echo started
        ;;
      2) echo running ;; # wineserver's status where another server holds the prefix
      *) echo "wineserver --persistent=60 exits $status: $(cat "$log")" >&2 && exit 1 ;;
    esac
    ;;
  stop)
    # wineserver --kill fails where no server is up, which leaves nothing to end.
    "$wineserver" --kill 2>/dev/null || true
    ;;
  *)
    echo "usage: wine.sh run WINE_HOME COMMAND..." \
      "| wine.sh start|stop WINE_HOME WINE WINESERVER" >&2
    exit 2
    ;;
esac
