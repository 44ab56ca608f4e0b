#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# The real program in a KDE Plasma Wayland session: kwin_wayland headless with
# its XWayland, the session's variables set and no platform chosen, as a
# desktop starts it. Its windows are read from the compositor's side and its
# rows through the accessibility bus, as a screen reader reads them:
#  - /AUTOSTART: minimized from the first listing on, the caption alternating
#    between the two rows every five seconds;
#  - a normal start: normal, captioned "Zonari", both rows shown;
#  - the settings dialog opens centred on the screen;
#  - natively on Wayland (QT_QPA_PLATFORM=wayland), where the compositor
#    never says whether the window is minimized: with /AUTOSTART the caption
#    is the plain "Zonari" throughout, also after a restore; started
#    normally it shows both rows and ends cleanly on File > Exit.
# Usage: kwin.sh ZONARI-BINARY
set -u
WHOLE_RUN_SECONDS=150
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-lib.sh"
. "$here/kwin-lib.sh"
zonari=$(zonari_path "${1:?usage: kwin.sh ZONARI-BINARY}")
[ -x "$zonari" ] || fail "no program at $zonari"

need_tools kwin_wayland:kwin-wayland Xwayland:xwayland dbus-daemon:dbus dbus-send:dbus \
    /usr/bin/python3:python3 /usr/libexec/at-spi-bus-launcher:at-spi2-core
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "this session test needs python3-pyatspi"

SCREEN_W=1280
SCREEN_H=1024
private_folders
session_bus
start_kwin
logs="$logs zonari.log"

# What a screen reader does on starting: it switches accessibility on, and
# Qt then puts the program's windows on the accessibility bus.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || fail "the accessibility bus did not start"
atspi() { /usr/bin/python3 "$here/atspi-zonari.py" "$@" 2>>"$scratch/atspi.log"; }

# The first window of the kind given (normal or dialog): its caption,
# minimized state and geometry.
window_of_kind() {
    line=$(kwin_windows | grep "|$1\$" | head -n 1)
    [ -n "$line" ] || return 1
    IFS='|' read -r caption minimized geometry kind <<LINE
$line
LINE
}
main_window() { window_of_kind normal; }
dialog_window() { window_of_kind dialog; }
# Each row reads as its city label, named by city and time ("London, 14:05").
both_rows() {
    rows=$(atspi rows) || return 1
    echo "$rows" | grep -qx 'London, [0-9]*[0-9]:[0-5][0-9]' &&
        echo "$rows" | grep -qx 'New York City, [0-9]*[0-9]:[0-5][0-9]'
}
now_ms() { date +%s%3N; }
ended() { ! kill -0 "$zonari_pid" 2>/dev/null; }

# --- /AUTOSTART: minimized from the start, the caption alternating
run_zonari /AUTOSTART
within 10 main_window || fail "/AUTOSTART: no window of zonari appeared"
[ "$minimized" = true ] || fail "/AUTOSTART: first seen not minimized (caption '$caption')"
# Each change of caption with its time, for 17 s: three ticks at least.
seen="" changes="" last="" start=$(now_ms)
while [ $(($(now_ms) - start)) -lt 17000 ]; do
    main_window || fail "/AUTOSTART: the window went away"
    [ "$minimized" = true ] || fail "/AUTOSTART: the window is no longer minimized"
    if [ "$caption" != "$last" ]; then
        seen="$seen${seen:+, }'$caption'"
        changes="$changes $(now_ms)"
        last=$caption
        echo "/AUTOSTART: caption '$caption' at $(($(now_ms) - start)) ms"
    fi
    sleep 0.3
done
echo "/AUTOSTART: captions seen: $seen"
row_time='[0-9]*[0-9]:[0-5][0-9]'
echo "$seen" | grep -q "'New York City $row_time'" && echo "$seen" | grep -q "'London $row_time'" ||
    fail "/AUTOSTART: the caption did not alternate between the rows; it showed $seen"
# Between two changes that the ticks made, five seconds, give or take the
# time between two listings on a busy machine.
set -- $changes
[ $# -ge 3 ] || fail "/AUTOSTART: the caption changed $(($# - 1)) times in 17 s"
gap=$(($3 - $2))
[ "$gap" -ge 3500 ] && [ "$gap" -le 6500 ] ||
    fail "/AUTOSTART: the caption changed after $gap ms, not five seconds"
echo "/AUTOSTART: minimized throughout; the caption changed every $gap ms"
stopped "$zonari_pid"

# --- a normal start: normal, "Zonari", both rows
run_zonari
within 10 main_window || fail "normal start: no window of zonari appeared"
[ "$minimized" = false ] || fail "normal start: the window is minimized"
[ "$caption" = Zonari ] || fail "normal start: the caption is '$caption', not 'Zonari'"
within 10 both_rows || fail "normal start: the rows are not both shown; read: $(atspi rows | tr '\n' '/')"
echo "normal start: 'Zonari' at $geometry, rows: $(echo "$rows" | tr '\n' '/')"

# --- the settings dialog, centred on the screen. Pressing its menu entry
# over AT-SPI returns only when the modal dialog is put away.
atspi press Settings &
started $!
within 10 dialog_window || fail "the settings dialog did not open"
IFS=, read -r x y w h <<GEOMETRY
$geometry
GEOMETRY
off_x=$((x - (SCREEN_W - w) / 2)) off_y=$((y - (SCREEN_H - h) / 2))
# The frame stands in the middle; the first window's frame is known only
# after the fact, so a caption's height of slack up and down.
[ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 40 ] ||
    fail "the settings dialog '$caption' (${w}x$h at $x,$y) is off the middle by $off_x,$off_y"
echo "settings dialog: '$caption' ${w}x$h at $x,$y, off the middle by $off_x,$off_y"
stopped "$zonari_pid"

# --- natively on Wayland with /AUTOSTART: the compositor never tells the
# program whether its window is minimized, so the caption is the plain
# "Zonari" throughout, past the first tick and after a restore
zonari_env=QT_QPA_PLATFORM=wayland
run_zonari /AUTOSTART
within 10 main_window || fail "native Wayland /AUTOSTART: no window of zonari appeared"
echo "native Wayland /AUTOSTART: first seen captioned '$caption', minimized $minimized"
plain_caption_for() {
    start=$(now_ms)
    while [ $(($(now_ms) - start)) -lt "$1" ]; do
        main_window || fail "native Wayland /AUTOSTART: the window went away"
        # KWin shows a caption with its blanks folded; the program's own
        # name for its window has them (a reading that comes back empty is
        # taken again next time).
        own=$(atspi caption)
        [ "$caption" = Zonari ] && [ "${own:-Zonari}" = Zonari ] ||
            fail "native Wayland /AUTOSTART: $2, the caption is '$own' (KWin shows '$caption'), not 'Zonari'"
        sleep 0.3
    done
}
on_bus() { [ -n "$(atspi caption)" ]; }
within 10 on_bus || fail "native Wayland /AUTOSTART: not on the accessibility bus"
plain_caption_for 7000 "started"
kwin_windows 'w.minimized = false;' >/dev/null
restored() { main_window && [ "$minimized" = false ]; }
within 5 restored || fail "native Wayland /AUTOSTART: KWin did not restore the window"
plain_caption_for 6000 "restored"
echo "native Wayland /AUTOSTART: 'Zonari' throughout, past a tick and after a restore"
stopped "$zonari_pid"

# --- natively on Wayland: starts, both rows, File > Exit ends it cleanly
run_zonari
within 10 main_window || fail "native Wayland: no window of zonari appeared"
within 10 both_rows || fail "native Wayland: the rows are not both shown; read: $(atspi rows | tr '\n' '/')"
echo "native Wayland: '$caption', rows: $(echo "$rows" | tr '\n' '/')"
atspi press Exit || fail "native Wayland: File > Exit could not be pressed"
within 5 ended || fail "native Wayland: still running after File > Exit"
wait "$zonari_pid"
status=$?
forget "$zonari_pid"
[ "$status" -eq 0 ] || fail "native Wayland: File > Exit ended it with status $status"
echo "native Wayland: File > Exit ended it with status 0"

echo PASS
