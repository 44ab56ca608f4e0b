#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Runs the real program on a real X server (Xvfb with the openbox window
# manager, both started here) and checks from outside, as a desktop sees it:
#  - started with /AUTOSTART, the window is iconic from its first mapping and
#    never normal, and after the first tick its caption is the second row's
#    city and time; restored, it is normal, captioned "Zonari" and centred;
#  - started without arguments, it is normal, centred and captioned "Zonari",
#    and the help viewer F1 starts gets the environment Zonari was given:
#    the platform Zonari chose for itself is not handed on;
#  - centred means that its outer frame, caption and borders included, stands
#    exactly where the centring rule puts it on the 1024x768 screen (the
#    minimize test checks a 1280x1024 one).
# Ends with 77 (skipped) where Xvfb or the X tools are missing.
# Usage: smoke_x11.sh ZONARI-BINARY
set -u

zonari=${1:?usage: smoke_x11.sh ZONARI-BINARY}

# Every wait below is bounded; this is the bound of the whole run.
WHOLE_RUN_SECONDS=50
CAPTION_SECONDS=12

. "$(dirname "$0")/script-lib.sh"
skip_without Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils xwininfo:x11-utils \
    xev:x11-utils dbus-daemon:dbus-daemon
[ -x "$zonari" ] || fail "no program at $zonari"
zonari=$(zonari_path "$zonari")
logs=zonari.log

# --- the X server and the window manager, on a display number Xvfb picks free
start_xvfb 1024x768x24
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
echo "Xvfb (pid $xvfb) on $DISPLAY"

mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
start_openbox

session_bus

# --- helpers that read the window from outside
run_zonari() {
    (cd "$scratch/work" && exec env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 \
        XDG_RUNTIME_DIR="$scratch/runtime" "$zonari" "$@") >>"$scratch/zonari.log" 2>&1 &
    started $!
    zonari_pid=$!
}
caption_is() { [ "$(caption)" = "$1" ]; }

mkdir "$scratch/work" "$scratch/bin"
# A stand-in for the Windows help viewer, the first one help looks for: it
# notes the environment it was started with.
printf '#!/bin/sh\nenv >"%s/help.env.part" && mv "%s/help.env.part" "%s/help.env"\n' \
    "$scratch" "$scratch" "$scratch" >"$scratch/bin/winhlp32.exe"
chmod +x "$scratch/bin/winhlp32.exe"
PATH=$scratch/bin:$PATH

# --- /AUTOSTART: iconic from the first mapping, never normal
watch_mappings
run_zonari /AUTOSTART
within 10 find_window || fail "/AUTOSTART: no window of zonari appeared"
spy_state
within 5 first_state_known || fail "/AUTOSTART: the window was never mapped"
spied_normal && fail "/AUTOSTART: the window was mapped with WM_STATE Normal"

expected_minutes=$(date +%M)
caption_shows_row2() { row_caption "$(caption)" "New York City"; }
within "$CAPTION_SECONDS" caption_shows_row2 ||
    fail "/AUTOSTART: the caption after the first tick is '$(caption)', not the second row's city and time"
shown=$(caption)
now_minutes=$(date +%M)
case ${shown##*:} in
"$expected_minutes" | "$now_minutes") ;;
*) fail "/AUTOSTART: the caption '$shown' does not show the current minutes" ;;
esac
echo "/AUTOSTART: caption after the first tick: $shown"

stopped "$spy"
stopped "$xev"
if spied Normal; then
    cat "$scratch/wmstate.log" >&2
    fail "/AUTOSTART: WM_STATE was Normal before the window was restored"
fi
mapped_since_watched && fail "/AUTOSTART: the window was mapped as a normal window before it was restored"
is_state Iconic || fail "/AUTOSTART: the window is no longer iconic but '$(wm_state)'"
echo "/AUTOSTART: iconic from the first mapping, never normal"

# Restoring it from outside, as a taskbar does.
xdotool windowactivate "$window" 2>/dev/null
within 5 is_state Normal || fail "/AUTOSTART: restoring left WM_STATE '$(wm_state)'"
within 3 caption_is Zonari || fail "/AUTOSTART: restored, the caption is '$(caption)', not 'Zonari'"
check_centred "/AUTOSTART restored"
# Minimized again, it shows the first row's city and time at once. A tick
# may follow within milliseconds and show the second row, so what counts is
# the first caption after "Zonari", as the spy logged it, not the caption
# whenever a poll happens to read it.
stdbuf -oL xprop -id "$window" -spy _NET_WM_NAME >"$scratch/names.log" 2>&1 &
started $!
names=$!
# The spy reads the name before it listens for changes; touching the name
# (with the text it has) until a second line comes shows that it listens.
names_listening() {
    xprop -id "$window" -f _NET_WM_NAME 8u -set _NET_WM_NAME Zonari
    [ "$(grep -c '= "Zonari"$' "$scratch/names.log")" -ge 2 ]
}
within 5 names_listening || fail "/AUTOSTART: the caption spy did not start listening"
xdotool windowminimize "$window" 2>/dev/null
within 3 is_state Iconic || fail "/AUTOSTART: minimizing again left WM_STATE '$(wm_state)'"
first_minimized_caption() {
    sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p' "$scratch/names.log" | grep -vx Zonari | head -n 1
}
caption_changed() { [ -n "$(first_minimized_caption)" ]; }
within 3 caption_changed || fail "/AUTOSTART: minimized again, the caption stayed '$(caption)'"
shown=$(first_minimized_caption)
row_caption "$shown" London ||
    fail "/AUTOSTART: minimized again, the caption became '$shown', not the first row's city and time"
stopped "$names"
echo "/AUTOSTART: minimized again, caption: $shown"
stopped "$zonari_pid"

# --- a normal start: centred and captioned "Zonari"
run_zonari
within 10 find_window || fail "normal start: no window of zonari appeared"
within 5 is_state Normal || fail "normal start: WM_STATE is '$(wm_state)', not Normal"
caption_is Zonari || fail "normal start: the caption is '$(caption)', not 'Zonari'"
# The class docks and screen readers name the program by, as its instance
# is the one the desktop entry's StartupWMClass names.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
[ "$class" = '"zonari", "Zonari"' ] || fail "normal start: WM_CLASS is $class, not \"zonari\", \"Zonari\""
check_centred "normal start"
xdotool windowactivate --sync "$window" key F1 2>/dev/null
within 5 test -f "$scratch/help.env" || fail "normal start: F1 did not start the help viewer"
if grep '^QT_QPA_PLATFORM=' "$scratch/help.env"; then
    fail "normal start: the help viewer was handed Zonari's platform"
fi
echo "normal start: the help viewer's environment names no platform"
stopped "$zonari_pid"

# --- the switch followed by an option Qt knows itself is no switch: a normal start
run_zonari /AUTOSTART -reverse
within 10 find_window || fail "/AUTOSTART -reverse: no window of zonari appeared"
within 5 is_state Normal || fail "/AUTOSTART -reverse: WM_STATE is '$(wm_state)', not Normal"
stopped "$zonari_pid"

echo "PASS"
