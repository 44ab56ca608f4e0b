#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Starts the real program while no display output is on (Xvfb's one output
# switched off through RandR, under openbox): the main window and a dialog
# must open where the desktop begins, with their captions on it, not half
# above and left of it; once the output is on again, the main window is
# centred on it.
# Usage: no_output_x11.sh ZONARI-BINARY
set -u

zonari=${1:?usage: no_output_x11.sh ZONARI-BINARY}

WHOLE_RUN_SECONDS=50
. "$(dirname "$0")/script-lib.sh"
skip_without Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils xwininfo:x11-utils \
    xrandr:x11-xserver-utils dbus-daemon:dbus-daemon
zonari=$(zonari_path "$zonari")
logs="zonari.log openbox.log"

start_xvfb 1280x1024x24
start_openbox
session_bus

# Xvfb's output is named "screen"; the first switch may come before RandR is
# ready to take it.
output_on() { xrandr | grep -q '\*'; }
output_off() {
    xrandr --output screen --off 2>/dev/null
    ! output_on
}
within 10 output_off || fail "Xvfb's output could not be switched off"

mkdir "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
(cd "$scratch/home" && exec env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$scratch/runtime" \
    "$zonari") \
    >"$scratch/zonari.log" 2>&1 &
started $!

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# The frame's left and top, and the window's outer width and height, in the
# variables left, top, width and height.
frame_of() {
    info=$(xwininfo -id "$1") || return 1
    field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
    left=$(($(field 'Absolute upper-left X') - $(field 'Relative upper-left X')))
    top=$(($(field 'Absolute upper-left Y') - $(field 'Relative upper-left Y')))
    width=$(($(field 'Width') + 2 * $(field 'Relative upper-left X')))
    height=$(($(field 'Height') + $(field 'Relative upper-left Y')))
}
on_desktop() {
    frame_of "$1" && [ "$left" -ge 0 ] && [ "$top" -ge 0 ]
}

has_main() { [ -n "$(window_named '^Zonari$')" ]; }
within 15 has_main || fail "the main window did not appear"
main=$(window_named '^Zonari$')
# The window manager frames the window a moment after it appears.
sleep 0.5
on_desktop "$main" || fail "with no output on, the main window opened at $left,$top"

# F5 opens the settings dialog, placed by the same rule.
has_settings() { [ -n "$(window_named '^Settings$')" ]; }
# A key sent before the window takes input is lost, so F5 is pressed again
# until the dialog shows.
open_settings() {
    xdotool windowactivate --sync "$main" key F5 2>/dev/null
    sleep 0.3
    has_settings
}
within 10 open_settings || fail "F5 did not open the settings dialog"
sleep 0.3
settings=$(window_named '^Settings$')
on_desktop "$settings" || fail "with no output on, the settings dialog opened at $left,$top"
xdotool windowactivate --sync "$settings" key Return 2>/dev/null

xrandr --output screen --auto 2>/dev/null
within 10 output_on || fail "Xvfb's output did not come back"
centred() {
    frame_of "$main" || return 1
    spare=$((1280 - width - 2 * left))
    [ "$top" -ge 0 ] && [ $((top + height)) -le 1024 ] && [ "$spare" -ge -1 ] && [ "$spare" -le 1 ]
}
within 10 centred || fail "with the output back on, the main window stays at $left,$top ($width x $height)"
echo "PASS: with no output on, the windows open on the desktop, and the main window is centred once one is"
