#!/bin/sh
# Runs a command with Wine kept to a home and a prefix of its own under WINE_HOME, which Wine
# sets up at its first start: left alone, it would use the user's home. Wine's debug channels are
# off (what it says outside them, such as that it made the prefix, still goes to standard error),
# and it makes no offer to install its .NET and HTML engines, which would need the network. It
# runs in a UTF-8 locale, the only one in which Wine reads non-ASCII file names, even behind env -i.
#
# usage: with_wine_prefix.sh WINE_HOME COMMAND...
set -u
# Absolute, so that the command may change folders.
wine_home=$(cd "$1" && pwd) || exit 1
shift
export HOME="$wine_home" WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8
exec "$@"
