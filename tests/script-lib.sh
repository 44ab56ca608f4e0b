# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Shared by the tests that run the real program from a shell script; sourced,
# not run. The script sets WHOLE_RUN_SECONDS first. Gives a scratch folder,
# the bookkeeping of every process started (each ended by its pid on exit),
# a watchdog over the whole run and bounded polling.

scratch=$(mktemp -d)
pids=""
cleanup() {
    status=$?
    trap - EXIT INT TERM
    # A bus the program launched itself (Qt through dbus-launch, where no bus
    # was given) is outside the bookkeeping and leaves its address under
    # ~/.dbus for the next run on the same display number.
    if [ -f "$scratch/xvfb-started" ] && [ -n "$(find "$HOME/.dbus/session-bus" \
        -name "*-${DISPLAY#:}" -newer "$scratch/xvfb-started" 2>/dev/null)" ]; then
        echo "FAIL: a D-Bus session bus was launched on $DISPLAY outside the run" >&2
        status=1
    fi
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null
    done
    # Processes that are not children of this shell (a compositor's session
    # process) cannot be waited for; give them a moment before removing the
    # folder they may still write to.
    sleep 0.2
    rm -rf "$scratch"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted or out of time" >&2; exit 1' INT TERM
started() { pids="$pids $1"; }
stopped() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    forget "$1"
}
# For a process that ended by itself and was waited for.
forget() { pids=$(echo "$pids" | sed "s/ $1\$//; s/ $1 / /"); }

# Ends the run, through the traps above, if it takes longer than it may.
script=$$
watchdog() {
    sleep "$WHOLE_RUN_SECONDS" &
    nap=$!
    trap 'kill "$nap" 2>/dev/null; wait "$nap"; exit 0' TERM
    wait "$nap" && kill -TERM "$script"
}
watchdog 2>/dev/null &
started $!

# The logs in the scratch folder worth seeing when a check fails.
logs=""
fail() {
    echo "FAIL: $*" >&2
    for log in $logs; do
        if [ -s "$scratch/$log" ]; then
            echo "--- $log:" >&2
            tail -n 20 "$scratch/$log" >&2
        fi
    done
    exit 1
}

# The absolute path of the program under test, which runs in folders of its
# own, from the path it was given.
zonari_path() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}

# Polls a command until it succeeds, for at most the given seconds of the
# clock (a slow command is tried fewer times, not for longer).
within() {
    until=$(($(date +%s%3N) + $1 * 1000))
    shift
    while :; do
        "$@" && return 0
        [ "$(date +%s%3N)" -lt "$until" ] || return 1
        sleep 0.02
    done
}

# A D-Bus session bus of the run's own, exported for the program. Without
# one, Qt's first use of the session bus autolaunches a bus through
# dbus-launch: a daemon outside this run's bookkeeping that lives as long as
# the X server, and a file under ~/.dbus named after the display number,
# which the next run on the same number finds. The program's start-up then
# depends on what ran before it; with a bus of its own it is the same on
# every run.
session_bus() {
    dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$scratch/bus" >"$scratch/dbus.log" 2>&1 &
    started $!
    bus_ready() { [ -s "$scratch/bus" ]; }
    within 5 bus_ready || fail "dbus-daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# Starts Xvfb with the given screen (as "1280x1024x24") on a display number it
# picks free itself, and exports DISPLAY for it; its id is left in xvfb.
start_xvfb() {
    Xvfb -displayfd 4 -screen 0 "$1" -nolisten tcp -noreset \
        4>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    started "$xvfb"
    display_ready() { grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; }
    within 10 display_ready || {
        cat "$scratch/xvfb.log" >&2
        fail "Xvfb did not start"
    }
    DISPLAY=:$(cat "$scratch/display")
    export DISPLAY
    touch "$scratch/xvfb-started"
}

# Starts a window manager with its defaults, not the user's configuration,
# on DISPLAY, and waits until it takes windows on: openbox, or xfwm4
# without its compositor (Xvfb has no use for one).
start_wm() {
    name=$1
    case $name in
    openbox) set -- openbox --sm-disable ;;
    xfwm4) set -- xfwm4 --compositor=off --sm-client-disable ;;
    *) fail "unknown window manager '$name'" ;;
    esac
    mkdir -p "$scratch/config" "$scratch/cache"
    XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache "$@" \
        >"$scratch/$name.log" 2>&1 &
    started $!
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    within 10 wm_ready || {
        cat "$scratch/$name.log" >&2
        fail "$name did not start"
    }
    wm_takes_windows || {
        cat "$scratch/$name.log" >&2
        fail "$name started but takes no window on"
    }
}

# A window manager names its supporting window early in its start, before
# it handles map requests, and a window mapped in between can be lost for
# good: openbox, slowed down (under strace, or on a loaded machine), never
# frames it. So the window manager is ready once it has framed a window of
# the run's own, a small probe mapped afresh until one is taken on.
probe_taken() {
    for probe_window in $(xdotool search --classname '^zonari-wm-probe$' 2>/dev/null); do
        xprop -id "$probe_window" WM_STATE 2>/dev/null | grep -q 'window state' && return 0
    done
    return 1
}
wm_takes_windows() {
    probes=0
    while [ "$probes" -lt 10 ]; do
        xmessage -name zonari-wm-probe -geometry 32x32+0+0 probe >/dev/null 2>&1 &
        probe=$!
        started "$probe"
        if within 3 probe_taken; then
            stopped "$probe"
            return 0
        fi
        stopped "$probe"
        probes=$((probes + 1))
    done
    return 1
}
start_openbox() { start_wm openbox; }

# Ends the run as skipped (77, the code CTest reads so) unless every tool is
# there, each given as TOOL:PACKAGE: a machine without them has nothing the
# test could check.
skip_without() {
    missing=""
    for tool in "$@"; do
        command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool%%:*} (package ${tool#*:})"
    done
    [ -z "$missing" ] && return 0
    echo "SKIP: this test needs:$missing; scripts/install-deps installs them" >&2
    exit 77
}

# Finds the main window of the Zonari whose pid is in zonari_pid and leaves
# its id in window: of the windows the process lists under its class, the
# one of the normal type. The first one listed need not be it: Qt gives its
# menus, tooltips and helper windows the same class and process.
find_window() {
    window=""
    for candidate in $(xdotool search --all --pid "$zonari_pid" --classname '^zonari$' 2>/dev/null); do
        if xprop -id "$candidate" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_NORMAL'; then
            window=$candidate
            return 0
        fi
    done
    return 1
}

# The window found above, as the window manager and the caption show it.
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
is_state() { [ "$(wm_state)" = "$1" ]; }
caption() { xdotool getwindowname "$window" 2>/dev/null; }
# Whether a caption is the given city's row: the city, a space and its time
# as H:MM or HH:MM.
row_caption() {
    case $1 in
    "$2 "[0-9]:[0-5][0-9] | "$2 "[0-9][0-9]:[0-5][0-9]) ;;
    *) return 1 ;;
    esac
}
# The same in any locale: the city, a space, the hour's digits and the
# minutes, whatever the locale writes between them (14時05, 14시 05).
row_caption_any_locale() {
    case $1 in
    "$2 "[0-9]*[0-5][0-9]) ;;
    *) return 1 ;;
    esac
}

# Logs every mapping of a top-level window from now on, framed or not, in
# xev.log: a normal showing, however short, maps the client or its frame.
# Leaves xev's id in xev.
watch_mappings() {
    stdbuf -oL xev -root -event substructure -event property >"$scratch/xev.log" 2>&1 &
    started $!
    xev=$!
    # Touches a root property until xev reports it: from then on it listens.
    xev_ready() {
        xprop -root -f ZONARI_WATCH 8s -set ZONARI_WATCH ready
        grep -q '(ZONARI_WATCH)' "$scratch/xev.log"
    }
    within 5 xev_ready || fail "xev did not start listening"
}
# Whether the window found, or the frame it is in now, was mapped since
# watch_mappings began.
mapped_since_watched() {
    frame=$(xwininfo -id "$window" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    client=$(printf '0x%x' "$window")
    for id in $(grep -A1 '^MapNotify' "$scratch/xev.log" |
        sed -n 's/.* window \(0x[0-9a-f]*\), override.*/\1/p'); do
        [ "$id" = "$client" ] || [ "$id" = "$frame" ] && return 0
    done
    return 1
}

# Logs every WM_STATE of the window found in wmstate.log, from the moment
# the window manager first sets one; leaves the spy's id in spy.
spy_state() {
    stdbuf -oL xprop -id "$window" -spy WM_STATE >"$scratch/wmstate.log" 2>&1 &
    started $!
    spy=$!
}
spied() { grep -q "window state: $1" "$scratch/wmstate.log"; }
# xprop -spy reads the property first and only then listens for changes, so
# a state the window manager sets in between is never spied: the window is
# often found only milliseconds before it is mapped. A fresh read, made
# after the spy started, cannot miss it. A normal mapping before that is
# still seen by watch_mappings.
first_state_known() { spied Iconic || spied Normal || is_state Iconic || is_state Normal; }
# Whether the window has been in the normal state since the spy began.
spied_normal() { spied Normal || is_state Normal; }

# The outer frame of the window found above, as the desktop sees it: its own
# area grown by the _NET_FRAME_EXTENTS its window manager set, left in
# frame_x, frame_y, frame_w and frame_h; and where the centring rule puts a
# frame of that size on the screen, in rule_x and rule_y: half of each
# difference, the remainder dropped (the shell's division truncates toward
# zero, as the rule's does). Needs xwininfo and xprop.
outer_frame() {
    screen=$(xwininfo -root)
    screen_w=$(echo "$screen" | sed -n 's/^ *Width: *//p')
    screen_h=$(echo "$screen" | sed -n 's/^ *Height: *//p')
    info=$(xwininfo -id "$window") || return 1
    x=$(echo "$info" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(echo "$info" | sed -n 's/^ *Width: *//p')
    h=$(echo "$info" | sed -n 's/^ *Height: *//p')
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    IFS=, read -r left right top bottom <<EOF
$extents
EOF
    frame_x=$((x - left)) frame_y=$((y - top))
    frame_w=$((w + left + right)) frame_h=$((h + top + bottom))
    rule_x=$(((screen_w - frame_w) / 2)) rule_y=$(((screen_h - frame_h) / 2))
}
# Whether the window's outer frame stands exactly where the rule puts it.
centred() { outer_frame && [ "$frame_x" -eq "$rule_x" ] && [ "$frame_y" -eq "$rule_y" ]; }
# The window manager may slide a restored window into place; give it time.
check_centred() {
    within 3 centred || fail "$1: the window is not centred: frame ${frame_w}x${frame_h} \
(extents $extents) at $frame_x,$frame_y on ${screen_w}x${screen_h}, where the rule puts it at $rule_x,$rule_y"
    echo "$1: centred, frame ${frame_w}x${frame_h} (extents $extents) at $frame_x,$frame_y on ${screen_w}x${screen_h}"
}
