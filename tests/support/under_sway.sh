#!/bin/sh
# under_sway.sh PROGRAM [ARGUMENT...]: runs the program beside a Wayland
# compositor of its own, sway on its headless back end (no screen, no input
# devices, no XWayland), and exits with the program's exit code. The program
# finds the compositor's display in $TOVIK_SWAY_DISPLAY (the socket's absolute
# path) and its command socket, for swaymsg, in $TOVIK_SWAY_IPC. sway refuses
# to run as root: run as root, it runs as the user nobody, in a runtime folder
# of that user's (root may still open its sockets). Where sway does not come
# up, the program runs without the two variables, and says why it skips.
self=$(basename "$0")
runtime=$(mktemp -d) || exit 1
# The folder and the empty configuration: sway's own defaults (windows
# tiled), and no XWayland.
echo "xwayland disable" >"$runtime/config"
run_as=""
if [ "$(id -u)" = 0 ]; then
    nobody=$(id -u nobody 2>/dev/null) && group=$(id -g nobody 2>/dev/null) \
        && run_as="setpriv --reuid=$nobody --regid=$group --clear-groups" \
        && chown -R "$nobody:$group" "$runtime"
fi
chmod 700 "$runtime"
sway=""
if command -v sway >/dev/null 2>&1; then
    # A clean environment: no display or session of the caller's.
    $run_as env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$runtime/config" >"$runtime.log" 2>&1 &
    sway=$!
    tries=0
    while [ $tries -lt 200 ] && kill -0 "$sway" 2>/dev/null; do
        display=$(ls "$runtime" | grep '^wayland-[0-9]*$' | head -n 1)
        ipc=$(ls "$runtime" | grep '^sway-ipc\..*\.sock$' | head -n 1)
        [ -n "$display" ] && [ -n "$ipc" ] && break
        sleep 0.05
        tries=$((tries + 1))
    done
    if [ -n "$display" ] && [ -n "$ipc" ] && kill -0 "$sway" 2>/dev/null; then
        TOVIK_SWAY_DISPLAY="$runtime/$display"
        TOVIK_SWAY_IPC="$runtime/$ipc"
        export TOVIK_SWAY_DISPLAY TOVIK_SWAY_IPC
    else
        echo "$self: sway did not come up:" >&2
        cat "$runtime.log" >&2
    fi
else
    echo "$self: sway is not installed" >&2
fi
"$@"
code=$?
if [ -n "$sway" ]; then
    kill "$sway" 2>/dev/null
    wait "$sway" 2>/dev/null
fi
rm -rf "$runtime" "$runtime.log"
exit $code
