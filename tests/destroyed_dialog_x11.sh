#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Runs the real program on an X server of its own (Xvfb, on a display number
# it picks itself) and destroys the open settings dialog's window from
# outside, as `xdotool windowclose` does. The main window must take input
# again: F5 opens the settings dialog anew, as a new window.
# Usage: destroyed_dialog_x11.sh ZONARI-BINARY
set -u

zonari=${1:?usage: destroyed_dialog_x11.sh ZONARI-BINARY}

WHOLE_RUN_SECONDS=50
. "$(dirname "$0")/script-lib.sh"
skip_without Xvfb:xvfb xdotool:xdotool dbus-daemon:dbus-daemon
zonari=$(zonari_path "$zonari")
logs=zonari.log

start_xvfb 1024x768x24
session_bus

mkdir "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
(cd "$scratch/home" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime" exec "$zonari") \
    >"$scratch/zonari.log" 2>&1 &
started $!

settings() { xdotool search --onlyvisible --name '^Settings$' | head -n 1; }
has_settings() { [ -n "$(settings)" ]; }
no_settings() { [ -z "$(settings)" ]; }
main_window() { xdotool search --onlyvisible --name '^Zonari$' | head -n 1; }
has_main() { [ -n "$(main_window)" ]; }

within 15 has_main || fail "the main window did not appear"
main=$(main_window)
# F5 again on each poll: the main window takes keys only once the program has
# seen the dialog's window go, which may come later than the X server's word.
open_settings() {
    has_settings && return 0
    xdotool windowfocus "$main" 2>/dev/null
    xdotool key --window "$main" F5 2>/dev/null
    sleep 0.2
    has_settings
}

within 5 open_settings || fail "F5 did not open the settings dialog"
first=$(settings)
xdotool windowclose "$first"
within 5 no_settings || fail "the destroyed dialog is still listed"

within 5 open_settings || fail "after its dialog was destroyed, the main window takes no input"
[ "$(settings)" != "$first" ] || fail "the dialog was not created afresh"
echo "PASS: a destroyed dialog is discarded and the main window takes input again"
