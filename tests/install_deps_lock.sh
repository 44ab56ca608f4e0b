#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# scripts/install-deps while another package manager holds the lock, with
# stand-ins for apt-get, dpkg-query and id on the PATH (nothing is installed):
#  - a lock that is let go in time: it says it waits, then installs;
#  - a lock held for longer than it may wait: it gives up, saying why;
#  - any other apt-get failure: it fails at once, without waiting.
# Usage: install_deps_lock.sh SOURCE-DIR
set -u

source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fake=$scratch/bin
mkdir "$fake"
# Every package is missing, and the caller is root, so no sudo is asked for.
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$fake/id"
# Fails with apt's own lock message for the first $LOCKED calls (all of them
# when LOCKED is "always"), or with another error when LOCKED is "broken".
cat >"$fake/apt-get" <<'FAKE'
#!/bin/sh
calls=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$CALLS"
case $LOCKED in
broken) echo "E: Unable to locate package qt6-base-dev" >&2; exit 100 ;;
always) ;;
*) [ "$calls" -gt "$LOCKED" ] && exit 0 ;;
esac
echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
exit 100
FAKE
chmod +x "$fake"/*

failures=0
# case name, LOCKED, expected exit status (0 or non-zero), text the output
# must hold, fewest and most apt-get calls
check() {
    name=$1 locked=$2 status=$3 text=$4 fewest=$5 most=$6
    rm -f "$scratch/calls"
    out=$(PATH=$fake:$PATH CALLS=$scratch/calls LOCKED=$locked ZONARI_LOCK_WAIT=2 \
        ZONARI_LOCK_POLL=0.2 timeout 20 sh "$source/scripts/install-deps" 2>&1)
    got=$?
    calls=$(cat "$scratch/calls" 2>/dev/null || echo 0)
    problem=""
    if [ "$status" = 0 ]; then
        [ "$got" -eq 0 ] || problem="exited $got"
    else
        [ "$got" -ne 0 ] && [ "$got" -ne 124 ] || problem="exited $got"
    fi
    case $out in *"$text"*) ;; *) problem="$problem; no '$text' in its output" ;; esac
    [ "$calls" -ge "$fewest" ] && [ "$calls" -le "$most" ] ||
        problem="$problem; apt-get ran $calls times, not $fewest to $most"
    if [ -n "$problem" ]; then
        echo "FAIL: $name: ${problem#; }"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: $name ($calls apt-get runs)"
    fi
}

# The first two tries find the lock taken; then update and install go through.
check "lock let go in time" 2 0 "waiting for it, up to 2 s" 4 4
check "lock held too long" always 1 "gave up after" 2 20
check "another failure" broken 1 "Unable to locate package" 1 1

[ "$failures" -eq 0 ] || exit 1
echo PASS
