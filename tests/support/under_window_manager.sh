#!/bin/sh
# under_window_manager.sh PROGRAM [ARGUMENT...]: runs the program on the X
# server of $DISPLAY under the Openbox window manager, once Openbox manages
# the screen, and exits with the program's exit code.
if [ "$1" = "--managed" ]; then
    shift
    "$@"
    echo $? >"$TOVIK_WM_STATUS"
    exec openbox --exit
fi
TOVIK_WM_STATUS=$(mktemp) || exit 1
export TOVIK_WM_STATUS
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
# Openbox splits the --startup command into words itself (no argument here
# holds a blank) and starts it in another folder: the program's path must
# be absolute.
openbox --startup "$self --managed $*"
code=$(cat "$TOVIK_WM_STATUS")
rm -f "$TOVIK_WM_STATUS"
exit "${code:-1}"
