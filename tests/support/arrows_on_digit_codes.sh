#!/bin/sh
# arrows_on_digit_codes.sh PROGRAM [ARGUMENT...]: puts Up, Right, Down and
# Left on the key codes 10 to 13 of the X server of $DISPLAY (a PC keyboard's
# 1 to 4), as an on-screen keyboard's keymap may, then runs the program and
# exits with its exit code. The server must keep the keymap between clients:
# start it with -noreset.
xmodmap -e "keycode 10 = Up" -e "keycode 11 = Right" -e "keycode 12 = Down" -e "keycode 13 = Left" || exit 1
"$@"
