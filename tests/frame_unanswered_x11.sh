#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Starts the real program where nothing answers its request for the frame
# the window manager will draw: on an X server with no window manager at
# all, and with one that lists the request among those it supports but never
# answers it (silentwm). Each time the window still comes up, the wait for
# the answer being bounded, and stands where the centring rule puts a window
# of no frame: its own area in the middle of the 1024x768 screen.
# Ends with 77 (skipped) where Xvfb or the X tools are missing.
# Usage: frame_unanswered_x11.sh ZONARI-BINARY SILENTWM-BINARY
set -u

zonari=${1:?usage: frame_unanswered_x11.sh ZONARI-BINARY SILENTWM-BINARY}
silentwm=${2:?usage: frame_unanswered_x11.sh ZONARI-BINARY SILENTWM-BINARY}

WHOLE_RUN_SECONDS=40
. "$(dirname "$0")/script-lib.sh"
skip_without Xvfb:xvfb xdotool:xdotool xprop:x11-utils xwininfo:x11-utils dbus-daemon:dbus-daemon
zonari=$(zonari_path "$zonari")
logs="zonari.log silentwm.log"

start_xvfb 1024x768x24
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
session_bus
mkdir -p "$scratch/runtime" "$scratch/work"
chmod 700 "$scratch/runtime"

run_zonari() {
    (cd "$scratch/work" && exec env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 \
        XDG_RUNTIME_DIR="$scratch/runtime" "$zonari") >>"$scratch/zonari.log" 2>&1 &
    started $!
    zonari_pid=$!
    within 10 find_window || fail "$1: no window of zonari appeared"
    viewable() { xwininfo -id "$window" | grep -q 'IsViewable'; }
    within 10 viewable || fail "$1: the window was never shown"
    check_centred "$1"
    stopped "$zonari_pid"
}

run_zonari "no window manager"

"$silentwm" >"$scratch/silentwm.log" 2>&1 &
started $!
named() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS; }
within 5 named || fail "silentwm did not name itself"
run_zonari "a window manager that never answers"

echo PASS
