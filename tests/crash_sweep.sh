#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# kill -9 before every system call of a save, by rename (a file of one name,
# also one with an extended attribute) and in place (a hard-linked one):
# after each, ZONARI.INI holds the old settings or the new ones whole, every
# name of it the same, its attribute kept, and the next start and save work. strace stops the saver as each call begins.
# Usage: crash_sweep.sh SAVER
set -eu

saver=$1
if ! command -v strace >/dev/null 2>&1; then
    echo "SKIP: needs strace (package strace)"
    exit 77
fi
# In a sanitizer build: the leak check cannot work under strace's ptrace.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

crlf() { printf '%s\r\n' "$@"; }
old() { crlf "[General Settings]" "Zone=2" "12h" "                                        " \
    "[Default Cities]" "Tokyo" "Cairo"; }
new() { crlf "[General Settings]" "Zone=1" "12h" " " "[Default Cities]" "Tokyo" "Cairo"; }
old >"$scratch/old"
new >"$scratch/new"

# The extended attribute user.note of a file, or nothing (python3 does what
# the attr package's tools would).
note() {
    python3 -c 'import os, sys; sys.stdout.write(os.getxattr(sys.argv[1], "user.note").decode())' \
        "$1" 2>/dev/null || true
}

# A folder with the old file, and its other name for a save in place.
arrange() {
    rm -rf "$scratch/case"
    mkdir "$scratch/case"
    cp "$scratch/old" "$scratch/case/ZONARI.INI"
    case $1 in
    in-place) ln "$scratch/case/ZONARI.INI" "$scratch/case/other.ini" ;;
    attribute)
        python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.note", b"home copy")' \
            "$scratch/case/ZONARI.INI"
        ;;
    esac
}

ways="rename in-place"
if python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.note", b"x")' "$scratch/old" \
    2>/dev/null; then
    ways="$ways attribute"
else
    echo "no user attributes in $scratch's file system, or no python3: the attribute way is left out"
fi

failures=0
for way in $ways; do
    # A save that goes through, traced: the system calls after the marker,
    # each as its name and how many of that name the run had made by then.
    arrange "$way"
    (cd "$scratch/case" && strace -f -qq -o "$scratch/trace" "$saver" Zone=1)
    calls=$(awk '
        match($0, /^[0-9]+ +[a-z0-9_]+\(/) {
            name = substr($0, RSTART, RLENGTH - 1); sub(/^[0-9]+ +/, "", name)
            seen[name]++
            if (marked) print name ":" seen[name]
            if (name == "getppid") marked = 1
        }' "$scratch/trace")
    runs=0
    torn=0
    for call in $calls; do
        name=${call%:*}
        nth=${call#*:}
        # The process ends when its last call begins; that one is never killed.
        [ "$name" = exit_group ] && continue
        arrange "$way"
        status=0
        # Run, not replaced by exec, so the subshell reports the kill quietly.
        (cd "$scratch/case" &&
            strace -f -qq -o /dev/null -e trace="$name" -e inject="$name:signal=KILL:when=$nth" \
                "$saver" Zone=1
        exit $?) 2>/dev/null || status=$?
        runs=$((runs + 1))
        problem=""
        [ "$status" = 137 ] || problem="not killed at $name #$nth (status $status)"
        file="$scratch/case/ZONARI.INI"
        # In place, the new lines may still be followed by the old file's
        # end until it is cut, which no read reaches.
        if ! cmp -s "$file" "$scratch/old" && ! cmp -s "$file" "$scratch/new" &&
            { [ "$way" != in-place ] || ! head -c "$(wc -c <"$scratch/new")" "$file" |
                cmp -s - "$scratch/new"; }; then
            problem="ZONARI.INI neither old nor new"
        fi
        if [ "$way" = in-place ] && ! cmp -s "$file" "$scratch/case/other.ini"; then
            problem="other.ini no longer the same file"
        fi
        if [ "$way" = attribute ] && [ "$(note "$file")" != "home copy" ]; then
            problem="the attribute lost"
        fi
        for left in "$scratch/case"/.zonari-*; do
            [ -e "$left" ] || continue
            cmp -s "$left" "$scratch/new" || problem="left a temporary that is not whole: $left"
        done
        (cd "$scratch/case" && "$saver" Zone=-5 2>"$scratch/err") ||
            problem="the next save failed: $(cat "$scratch/err")"
        if [ -n "$problem" ]; then
            echo "FAIL: $way, killed before $name #$nth: $problem"
            torn=$((torn + 1))
        fi
    done
    echo "$way: killed before each of $runs system calls of a save; $torn left a torn or lost file"
    failures=$((failures + torn))
    [ "$runs" -gt 10 ] || { echo "FAIL: $way: too few system calls traced"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ]
