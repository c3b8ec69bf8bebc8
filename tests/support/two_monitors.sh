#!/bin/sh
# two_monitors.sh [--primary-right] [--left-width=N] PROGRAM [ARGUMENT...]:
# splits the one screen of the X server of $DISPLAY into two RandR monitors
# side by side, as a desktop with two screens has it, runs the program and
# exits with its exit code. The left monitor is the primary one unless
# --primary-right is given; it takes half the screen's width, or N pixels.
# The server must keep the monitors between clients: start it with -noreset
# (xvfb-run -s "-screen 0 1600x600x24 -noreset").
left=left
right=right
if [ "$1" = "--primary-right" ]; then
    right="*right"
    shift
else
    left="*left"
fi
leftWidth=
case "$1" in
--left-width=*)
    leftWidth=${1#--left-width=}
    shift
    ;;
esac
size=$(xrandr 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
[ -n "$size" ] || { echo "two_monitors.sh: no X server on DISPLAY=$DISPLAY" >&2; exit 1; }
w=${size% *}
h=${size#* }
half=${leftWidth:-$((w / 2))}
# The screen's own output carries the left monitor; the right one stands alone.
xrandr --setmonitor "$left" "$half/200x$h/150+0+0" screen >/dev/null || exit 1
xrandr --setmonitor "$right" "$((w - half))/200x$h/150+$half+0" none >/dev/null || exit 1
"$@"
