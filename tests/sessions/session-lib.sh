# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Shared by the session tests; sourced, not run, once WHOLE_RUN_SECONDS and
# `here` (the folder of these scripts) are set. Besides the helpers of every
# script test (the private session bus among them): a private XDG_RUNTIME_DIR,
# HOME and XDG folders, so that nothing of the machine's own session is used
# or touched.

. "$here/../script-lib.sh"

need_tools() {
    missing=""
    for tool in "$@"; do
        command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool%%:*} (package ${tool#*:})"
    done
    [ -z "$missing" ] || fail "this session test needs:$missing; scripts/install-deps sessions installs them"
}

# A home, configuration and runtime folder of the run's own; the runtime
# folder must be private to its owner, or compositors refuse it.
private_folders() {
    mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache" "$scratch/data" "$scratch/runtime" \
        "$scratch/work"
    chmod 700 "$scratch/runtime"
    HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
    XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime
    export HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY
}

# Zonari in the work folder, as a desktop session starts it: the session's
# variables as they are, no platform chosen unless zonari_env names one.
run_zonari() {
    (cd "$scratch/work" && exec env ${zonari_env:-} LC_ALL=C.UTF-8 "$zonari" "$@") >>"$scratch/zonari.log" 2>&1 &
    started $!
    zonari_pid=$!
}

