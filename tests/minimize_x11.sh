#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Minimizes and restores the real program many times, as quickly as a user
# at a taskbar can and quicker, on a real X server (Xvfb with the window
# manager given, both started here), and checks from outside:
#  - started, its outer frame stands exactly where the centring rule puts
#    it on the 1280x1024 screen, and restored, it still does;
#  - minimized, the caption is a row's city and time (the first row's, which
#    a tick may follow at any moment with either row);
#  - restored, it is "Zonari" at once;
#  - a minimize and a restore sent back to back (so that the window manager
#    changes WM_STATE while Zonari is writing the caption that the first
#    change called for) leave the caption matching the state the window
#    ends in: no change of state is missed;
#  - left minimized at the end, the caption still shows the two rows in turn,
#    and a restore after those ticks is still followed at once;
#  - started with /AUTOSTART in locales whose times are written with unit
#    words (Japanese, Chinese, Korean: the time columns widen to hold them),
#    the window is iconic from its first mapping, never normal, and its
#    caption shows the two rows in turn. A locale the system lacks is
#    skipped with a message (scripts/install-deps installs locales-all).
#    Started with /AUTOSTART in C.UTF-8 and restored, it stands centred.
# Ends with 77 (skipped) where Xvfb, the window manager or the X tools are
# missing.
# Usage: minimize_x11.sh openbox|xfwm4 ZONARI-BINARY
set -u

wm=${1:?usage: minimize_x11.sh openbox|xfwm4 ZONARI-BINARY}
zonari=${2:?usage: minimize_x11.sh openbox|xfwm4 ZONARI-BINARY}

# Every wait below is bounded; this is the bound of the whole run.
WHOLE_RUN_SECONDS=150
CYCLES=60
AUTOSTART_LOCALES="ja_JP.UTF-8 zh_CN.UTF-8 ko_KR.UTF-8"
# How long a caption may take to follow a change of state, on a loaded machine.
SETTLE_SECONDS=10

. "$(dirname "$0")/script-lib.sh"
skip_without Xvfb:xvfb "$wm:$wm" xdotool:xdotool xprop:x11-utils xwininfo:x11-utils xev:x11-utils \
    dbus-daemon:dbus-daemon
[ -x "$zonari" ] || fail "no program at $zonari"
zonari=$(zonari_path "$zonari")
logs="zonari.log $wm.log"

start_xvfb 1280x1024x24
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
mkdir -p "$scratch/runtime" "$scratch/work"
chmod 700 "$scratch/runtime"
# The bus first: xfwm4 talks to its settings over D-Bus as it starts, and
# without one it would launch a bus of its own, outside the run.
session_bus
start_wm "$wm"
echo "Xvfb (pid $xvfb) on $DISPLAY with $wm"

# Starts the program in the locale given, with the arguments that follow.
run_zonari() {
    locale=$1
    shift
    (cd "$scratch/work" && exec env -u QT_QPA_PLATFORM LC_ALL="$locale" \
        XDG_RUNTIME_DIR="$scratch/runtime" "$zonari" "$@") >>"$scratch/zonari.log" 2>&1 &
    started $!
    zonari_pid=$!
}

run_zonari C.UTF-8
within 10 find_window || fail "no window of zonari appeared"

normal() { [ "$(wm_state)" = Normal ] && [ "$(caption)" = Zonari ]; }
# Minimized, with either row's time: a tick may come at any moment.
iconic() {
    [ "$(wm_state)" = Iconic ] || return 1
    shown=$(caption)
    row_caption "$shown" London || row_caption "$shown" "New York City"
}
# Minimizes the window and waits until it is iconic with a row's time.
minimize() {
    xdotool windowminimize "$window" 2>/dev/null
    within "$SETTLE_SECONDS" iconic
}
# Whatever state the window manager left the window in, the caption says it.
matching() { normal || iconic; }
described() { echo "WM_STATE '$(wm_state)', caption '$(caption)'"; }

# The first showing waits for the window manager to take the window on.
within 20 normal || fail "normal start: $(described)"
check_centred "normal start"

cycle=1
while [ "$cycle" -le "$CYCLES" ]; do
    # One at a time, each checked.
    minimize || fail "cycle $cycle: minimized, not a row's city and time: $(described)"
    xdotool windowactivate "$window" 2>/dev/null
    within "$SETTLE_SECONDS" normal || fail "cycle $cycle: restored, not 'Zonari': $(described)"
    # Back to back: the second change reaches the window manager while
    # Zonari answers the first.
    xdotool windowminimize "$window" 2>/dev/null
    xdotool windowactivate "$window" 2>/dev/null
    within "$SETTLE_SECONDS" matching ||
        fail "cycle $cycle: minimized and restored at once, the caption does not match: $(described)"
    xdotool windowactivate "$window" 2>/dev/null
    xdotool windowminimize "$window" 2>/dev/null
    within "$SETTLE_SECONDS" matching ||
        fail "cycle $cycle: restored and minimized at once, the caption does not match: $(described)"
    # Back to normal for the next round.
    xdotool windowactivate "$window" 2>/dev/null
    within "$SETTLE_SECONDS" normal || fail "cycle $cycle: restored, not 'Zonari': $(described)"
    cycle=$((cycle + 1))
done
echo "$CYCLES cycles: every caption matched its state"

# Left minimized, the ticks go on showing both rows.
minimize || fail "minimized at the end: $(described)"
row2() { row_caption "$(caption)" "New York City"; }
row1() { row_caption "$(caption)" London; }
within 12 row2 || fail "minimized at the end, no tick showed the second row: $(described)"
within 12 row1 || fail "minimized at the end, no tick showed the first row again: $(described)"
[ "$(wm_state)" = Iconic ] || fail "minimized at the end, no longer iconic: $(described)"
echo "minimized at the end: the caption alternates between the rows ($(caption))"
# After ticks spent minimized, a restore is still followed at once, and so
# is the next minimize.
xdotool windowactivate "$window" 2>/dev/null
within "$SETTLE_SECONDS" normal || fail "restored after ticks spent minimized, not 'Zonari': $(described)"
check_centred "restored after ticks spent minimized"
minimize || fail "minimized again after that restore: $(described)"
echo "restored after ticks spent minimized: 'Zonari' at once, then minimized again"
stopped "$zonari_pid"

# Started minimized, it is iconic, and restored, it stands where the rule
# puts it too.
run_zonari C.UTF-8 /AUTOSTART
within 10 find_window || fail "/AUTOSTART: no window of zonari appeared"
within 5 is_state Iconic || fail "/AUTOSTART: $(described)"
xdotool windowactivate "$window" 2>/dev/null
within "$SETTLE_SECONDS" normal || fail "/AUTOSTART restored, not 'Zonari': $(described)"
check_centred "/AUTOSTART restored"
stopped "$zonari_pid"

# Whether `locale -a` lists the UTF-8 locale given (as ja_JP.utf8 for ja_JP.UTF-8).
installed_locale() {
    locale -a 2>/dev/null | grep -qix "${1%%.*}\.utf-\{0,1\}8"
}
watch_mappings
for locale in $AUTOSTART_LOCALES; do
    if ! installed_locale "$locale"; then
        echo "SKIP /AUTOSTART in $locale: the locale is not installed (package locales-all)"
        continue
    fi
    run_zonari "$locale" /AUTOSTART
    within 10 find_window || fail "/AUTOSTART in $locale: no window of zonari appeared"
    spy_state
    within 5 first_state_known || fail "/AUTOSTART in $locale: the window was never mapped"
    spied_normal && fail "/AUTOSTART in $locale: the window was mapped with WM_STATE Normal"
    # The first tick shows the second row, the next one the first.
    row2() { row_caption_any_locale "$(caption)" "New York City"; }
    row1() { row_caption_any_locale "$(caption)" London; }
    within 12 row2 || fail "/AUTOSTART in $locale: no tick showed the second row: $(described)"
    second=$(caption)
    within 12 row1 || fail "/AUTOSTART in $locale: no tick showed the first row next: $(described)"
    if spied_normal || mapped_since_watched; then
        cat "$scratch/wmstate.log" >&2
        fail "/AUTOSTART in $locale: the window was shown normal before anyone restored it"
    fi
    echo "/AUTOSTART in $locale: iconic from the first mapping; captions '$second', then '$(caption)'"
    stopped "$spy"
    stopped "$zonari_pid"
done
echo PASS
