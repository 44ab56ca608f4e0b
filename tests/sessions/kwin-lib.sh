# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# KWin as a Plasma Wayland session runs it, headless, with its XWayland, and
# its windows read from the compositor's side through KWin's scripting
# interface. Sourced after session-lib.sh.

# The binary carries file capabilities, which a container may refuse at
# exec; a plain copy runs without them. The screen is SCREEN_W by SCREEN_H.
start_kwin() {
    cp "$(command -v kwin_wayland)" "$scratch/kwin_wayland"
    # The session process learns the XWayland display from KWin; it reports
    # it with its own pid and then only waits.
    cat >"$scratch/hold" <<HOLD
#!/bin/sh
echo "\$DISPLAY \$\$" >"$scratch/session.new" && mv "$scratch/session.new" "$scratch/session"
exec sleep 600
HOLD
    chmod +x "$scratch/hold"
    "$scratch/kwin_wayland" --virtual --xwayland --socket zonari-session --width "$SCREEN_W" --height "$SCREEN_H" \
        --exit-with-session "$scratch/hold" </dev/null >"$scratch/kwin.log" 2>&1 &
    started $!
    kwin=$!
    logs="$logs kwin.log"
    session_ready() { [ -s "$scratch/session" ]; }
    within 30 session_ready || fail "kwin_wayland did not start its session"
    read -r DISPLAY hold <"$scratch/session"
    started "$hold"
    WAYLAND_DISPLAY=zonari-session XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
    export DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
    echo "kwin_wayland (pid $kwin): WAYLAND_DISPLAY=$WAYLAND_DISPLAY, XWayland on DISPLAY=$DISPLAY"
}

kwin_call() {
    dbus-send --session --print-reply --dest=org.kde.KWin "$@" 2>>"$scratch/dbus-send.log"
}

# Prints one line per window of Zonari, as KWin sees it:
#   caption|minimized|x,y,width,height|kind
# The script's print() reaches KWin's own output, marked with the listing's
# number so that each listing is read apart from the others. The number is
# kept in a file, since listings are often taken in a subshell. A script
# given (JavaScript on `w`) is run on each window first, as a taskbar acts
# on it: "w.minimized = false;" restores it.
kwin_windows() {
    action=${1:-}
    listing=$(($(cat "$scratch/listings" 2>/dev/null || echo 0) + 1))
    echo "$listing" >"$scratch/listings"
    cat >"$scratch/list$listing.js" <<JS
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; ++i) {
    var w = all[i];
    // X11 windows carry the program's name as their class; a Wayland window
    // carries the desktop file's name as its app id.
    if (w.resourceClass != "zonari" && w.resourceClass != "org.zonari.Zonari")
        continue;
    $action
    var g = w.frameGeometry;
    print("zonari-window $listing|" + w.caption + "|" + w.minimized + "|" + g.x + "," + g.y + ","
          + g.width + "," + g.height + "|" + (w.dialog ? "dialog" : (w.normalWindow ? "normal" : "other")));
}
print("zonari-listed $listing");
JS
    id=$(kwin_call /Scripting org.kde.kwin.Scripting.loadScript \
        string:"$scratch/list$listing.js" string:"zonari-list$listing" | sed -n 's/^ *int32 //p')
    [ -n "$id" ] || fail "KWin did not load a script"
    # Plasma 6 names the script's object /Scripting/ScriptN, Plasma 5 /N.
    kwin_call "/Scripting/Script$id" org.kde.kwin.Script.run >/dev/null ||
        kwin_call "/$id" org.kde.kwin.Script.run >/dev/null || fail "KWin did not run the script"
    listed() { grep -q "zonari-listed $listing\$" "$scratch/kwin.log"; }
    within 5 listed || fail "KWin's script printed nothing"
    kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:"zonari-list$listing" >/dev/null
    sed -n "s/.*zonari-window $listing|//p" "$scratch/kwin.log"
}
