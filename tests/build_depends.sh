#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Every package scripts/install-deps installs for building and testing is a
# Build-Depends of debian/control too, so that the package's build runs the
# same tests as `make test` instead of skipping those whose tools it lacks.
# Usage: build_depends.sh SOURCE-DIR
set -eu

source=$1
# What every Debian build has already (build-essential), or gets through
# another Build-Depends (qt6-base-dev needs libgl-dev).
implied="make g++ libgl-dev"

wanted=$(sed -n '/^packages="/,/"$/p' "$source/scripts/install-deps" |
    sed 's/^packages="//; s/"$//; s/\\$//' | tr ' ' '\n' | grep -v '^$')
# The package names of Build-Depends, alternatives included.
declared=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$source/debian/control" | grep -v '^#' |
    sed 's/^Build-Depends://' | tr ',|' '\n\n' | sed 's/[[(<].*//; s/ //g' | grep -v '^$')

missing=""
for p in $wanted; do
    case " $implied " in *" $p "*) continue ;; esac
    echo "$declared" | grep -qx "$p" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "FAIL: scripts/install-deps installs, but debian/control's Build-Depends lack:$missing"
    echo "(add them there, marked <!nocheck> if only the tests need them)"
    exit 1
fi
echo "all $(echo "$wanted" | wc -l) packages of install-deps are Build-Depends"
