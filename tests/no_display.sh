#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# The real program with no display to reach, neither X nor Wayland, and no
# platform chosen: one plain line on stderr, exit status 1, nothing written in
# its working folder (no settings file, no core file). The same where only a
# Wayland compositor answers but Qt's Wayland platform is missing. A platform
# the user chooses still wins: on the offscreen one the program runs.
# Usage: no_display.sh ZONARI-BINARY
set -u

zonari=${1:?usage: no_display.sh ZONARI-BINARY}

WHOLE_RUN_SECONDS=50
. "$(dirname "$0")/script-lib.sh"
logs=stderr
zonari=$(zonari_path "$zonari")
mkdir "$scratch/work" "$scratch/runtime"
chmod 700 "$scratch/runtime"

# A DISPLAY naming a server that is not there counts as none, and so does an
# empty runtime folder where the Wayland socket would be.
for display in unset ":$$9"; do
    (
        cd "$scratch/work" || exit 99
        ulimit -c unlimited 2>/dev/null
        if [ "$display" = unset ]; then
            unset DISPLAY
        else
            DISPLAY=$display
            export DISPLAY
        fi
        exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u WAYLAND_SOCKET \
            XDG_RUNTIME_DIR="$scratch/runtime" timeout -k 2 20 "$zonari"
    ) >"$scratch/stdout" 2>"$scratch/stderr"
    status=$?
    [ "$status" -eq 1 ] || fail "DISPLAY $display: exit status $status, not 1"
    [ "$(cat "$scratch/stderr")" = "zonari: cannot open a display: set DISPLAY or WAYLAND_DISPLAY" ] ||
        fail "DISPLAY $display: not the one line that names what is missing"
    [ ! -s "$scratch/stdout" ] || fail "DISPLAY $display: wrote to stdout: $(cat "$scratch/stdout")"
    left=$(ls -A "$scratch/work")
    [ -z "$left" ] || fail "DISPLAY $display: left in its folder: $left"
    echo "DISPLAY $display: exit 1, one line, nothing written"
done
# A Wayland session without X, where Qt's Wayland platform is not installed:
# the plugin folder is hidden in a mount namespace of the program's own, and a
# socket stands in for the compositor (it only has to accept the connection).
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)
if [ -n "$plugins" ] && command -v python3 >/dev/null 2>&1 &&
    unshare --mount sh -c "mount -t tmpfs none '$plugins/platforms'" 2>/dev/null; then
    rm -rf "$scratch/work" && mkdir "$scratch/work"
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(60)' "$scratch/runtime/wayland-0" &
    compositor=$!
    started "$compositor"
    within 5 test -S "$scratch/runtime/wayland-0" || fail "the stand-in compositor did not listen"
    (cd "$scratch/work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET \
        -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH XDG_RUNTIME_DIR="$scratch/runtime" \
        unshare --mount sh -c 'mount -t tmpfs none "$1/platforms" && exec timeout -k 2 20 "$2"' \
        sh "$plugins" "$zonari") >"$scratch/stdout" 2>"$scratch/stderr"
    status=$?
    stopped "$compositor"
    rm -f "$scratch/runtime/wayland-0"
    [ "$status" -eq 1 ] || fail "Wayland without its plugin: exit status $status, not 1"
    [ "$(cat "$scratch/stderr")" = "zonari: cannot open a display: no X display, and Qt's Wayland \
platform (qt6-wayland) is not installed" ] ||
        fail "Wayland without its plugin: not the one line that names the missing package"
    left=$(ls -A "$scratch/work")
    [ -z "$left" ] || fail "Wayland without its plugin: left in its folder: $left"
    echo "Wayland without its plugin: exit 1, one line, nothing written"
else
    echo "Wayland without its plugin: not checked (needs qtpaths6, python3 and a mount namespace)"
fi
# Chosen in the environment or on the command line, with no display either.
for choice in QT_QPA_PLATFORM=offscreen "-platform offscreen" "--platform offscreen"; do
    rm -rf "$scratch/work" && mkdir "$scratch/work"
    case $choice in
    -*) variable="" arguments=$choice ;;
    *) variable=$choice arguments="" ;;
    esac
    # shellcheck disable=SC2086
    (cd "$scratch/work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        $variable XDG_RUNTIME_DIR="$scratch/runtime" timeout 3 "$zonari" $arguments) \
        >"$scratch/stdout" 2>"$scratch/stderr"
    status=$?
    # Still running when the timeout ended it: it started.
    [ "$status" -eq 124 ] || fail "$choice: exit status $status; it did not keep running"
    [ -f "$scratch/work/ZONARI.INI" ] || fail "$choice: no settings file written"
    echo "$choice: runs"
done
echo PASS
