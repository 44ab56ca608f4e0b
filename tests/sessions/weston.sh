#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# The real program in a weston session: weston headless with its XWayland,
# the session's variables set and no platform chosen. Zonari starts, maps its
# window and writes the default settings file into its working folder.
# Usage: weston.sh ZONARI-BINARY
set -u
WHOLE_RUN_SECONDS=60
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-lib.sh"
zonari=$(zonari_path "${1:?usage: weston.sh ZONARI-BINARY}")
[ -x "$zonari" ] || fail "no program at $zonari"

need_tools weston:weston Xwayland:xwayland dbus-daemon:dbus xdotool:xdotool
private_folders
session_bus

weston --backend=headless-backend.so --xwayland --socket=zonari-session --width=1280 \
    --height=1024 --idle-time=0 </dev/null >"$scratch/weston.log" 2>&1 &
started $!
weston=$!
logs="$logs weston.log zonari.log"
# weston chooses the XWayland display itself and says which.
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$scratch/weston.log"; }
display_known() { [ -n "$(x_display)" ]; }
within 15 display_known || fail "weston did not start its XWayland"
DISPLAY=$(x_display) WAYLAND_DISPLAY=zonari-session XDG_SESSION_TYPE=wayland
export DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE
echo "weston (pid $weston): WAYLAND_DISPLAY=$WAYLAND_DISPLAY, XWayland on DISPLAY=$DISPLAY"

run_zonari
mapped() {
    window=$(xdotool search --onlyvisible --pid "$zonari_pid" --classname '^zonari$' 2>/dev/null |
        head -n 1)
    [ -n "$window" ]
}
within 15 mapped || fail "no window of zonari was mapped"
echo "zonari (pid $zonari_pid) mapped window $window, captioned '$(xdotool getwindowname "$window")'"

printf '[General Settings]\r\nZone=0\r\n12h\r\n\r\n[Default Cities]\r\nLondon\r\nNew York City\r\n' \
    >"$scratch/expected.ini"
written() { cmp -s "$scratch/expected.ini" "$scratch/work/ZONARI.INI"; }
within 5 written || fail "the default settings file was not written: $(od -c "$scratch/work/ZONARI.INI" 2>&1 | head -n 5)"
echo "the default settings file is written ($(wc -c <"$scratch/work/ZONARI.INI") bytes)"
stopped "$zonari_pid"
echo PASS
