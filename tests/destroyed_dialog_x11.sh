#!/bin/sh
# Runs the real program on an X server of its own (Xvfb, on a display number
# it picks itself) and destroys the open settings dialog's window from
# outside, as `xdotool windowclose` does. The main window must take input
# again: F5 opens the settings dialog anew, as a new window.
# Usage: destroyed_dialog_x11.sh ZONARI-BINARY
set -u

zonari=${1:?usage: destroyed_dialog_x11.sh ZONARI-BINARY}
case $zonari in
/*) ;;
*) zonari=$PWD/$zonari ;;
esac

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)" >&2
        exit 77
    fi
done

scratch=$(mktemp -d)
# The program first, then its server; each by the id it was started with.
xvfb=""
program=""
cleanup() {
    trap - EXIT INT TERM
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted" >&2; exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -s "$scratch/zonari.log" ] && tail -n 20 "$scratch/zonari.log" >&2
    exit 1
}

# Polls a command until it succeeds, for at most the given tenths of a second.
within() {
    tenths=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$scratch/display" || fail "Xvfb did not start"
DISPLAY=":$number"
export DISPLAY

mkdir "$scratch/home"
(cd "$scratch/home" && QT_QPA_PLATFORM=xcb exec "$zonari") >"$scratch/zonari.log" 2>&1 &
program=$!

settings() { xdotool search --onlyvisible --name '^Settings$' | head -n 1; }
has_settings() { [ -n "$(settings)" ]; }
no_settings() { [ -z "$(settings)" ]; }
main_window() { xdotool search --onlyvisible --name '^Zonari$' | head -n 1; }
has_main() { [ -n "$(main_window)" ]; }

within 150 has_main || fail "the main window did not appear"
main=$(main_window)
open_settings() {
    xdotool windowfocus "$main" 2>/dev/null
    xdotool key --window "$main" F5
}

open_settings
within 50 has_settings || fail "F5 did not open the settings dialog"
first=$(settings)
xdotool windowclose "$first"
within 50 no_settings || fail "the destroyed dialog is still listed"

open_settings
within 50 has_settings || fail "after its dialog was destroyed, the main window takes no input"
[ "$(settings)" != "$first" ] || fail "the dialog was not created afresh"
echo "PASS: a destroyed dialog is discarded and the main window takes input again"
