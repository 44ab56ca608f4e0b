#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# The version and release day are written once, in VERSION. Every copy the
# build derives (the windows' version, the manual page, the AppStream
# release) and the one copy kept by hand (debian/changelog, which Debian's
# tools read) must name the same, or the package would ship two versions.
# Usage: version_copies.sh SOURCE-DIR BUILD-DIR APP-ID
set -eu

source=$1 build=$2 appid=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

version=$(sed -n 's/^version=//p' "$source/VERSION")
day=$(sed -n 's/^date=//p' "$source/VERSION")
[ -n "$version" ] && [ -n "$day" ] || {
    echo "FAIL: VERSION has no version= or no date= line"
    exit 1
}

# The changelog's newest entry: the upstream version before the Debian revision.
top=$(sed -n '1s/^zonari (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[ "${top%-*}" = "$version" ] ||
    fail "debian/changelog's newest entry is $top, not a revision of $version"
[ "$top" != "${top%-*}" ] || fail "debian/changelog's version $top has no Debian revision"

header=$build/generated/include/version.h
grep -qx "#define ZONARI_VERSION \"$version\"" "$header" ||
    fail "the windows' version is $(sed -n 's/^#define ZONARI_VERSION //p' "$header"), not \"$version\""

th=$(sed -n 's/^\.TH //p' "$build/generated/zonari.1")
[ "$th" = "ZONARI 1 $day \"Zonari $version\" \"User Commands\"" ] ||
    fail "the manual page's heading is '$th', not of version $version on $day"

release=$(grep -m 1 '<release ' "$build/generated/$appid.metainfo.xml" | sed 's/^ *//')
[ "$release" = "<release version=\"$version\" date=\"$day\">" ] ||
    fail "the newest AppStream release is '$release', not $version on $day"

[ "$failures" -eq 0 ] || exit 1
echo "every copy names version $version of $day"
