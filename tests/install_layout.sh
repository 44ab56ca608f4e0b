#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR as `make install` does, under
# the strictest umask, and checks that every file lands where the desktop
# looks for it, with the right permissions, that the desktop entries, the
# AppStream data and the manual page are clean, and that `make uninstall`
# leaves nothing behind, not even a folder. The validators run only when
# they are installed.
# Usage: install_layout.sh BUILD-DIR PREFIX APP-ID "ICON-SIZES" BINDIR DATADIR MANDIR DOCDIR INSTALL-DOCS
set -eu

build=$1 prefix=$2 appid=$3 sizes=$4 bindir=$5 datadir=$6 mandir=$7 docdir=$8 docs=$9
source=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The lists the install keeps go to the scratch folder, not over those of a
# real install from this tree.
if ! (umask 077 && "$source/scripts/install-from-build" "$build" "$prefix" "$root" "$scratch") \
    >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: the install did not succeed"
    exit 1
fi

p=${prefix#/}
pkgdata=$p/$datadir/zonari
{
    echo "$p/$bindir/zonari"
    echo "$p/$datadir/applications/$appid.desktop"
    echo "$p/$datadir/metainfo/$appid.metainfo.xml"
    for size in $sizes; do
        echo "$p/$datadir/icons/hicolor/${size}x$size/apps/zonari.png"
    done
    echo "$pkgdata/help/index.html"
    echo "$pkgdata/zonari-autostart.desktop"
    echo "$p/$mandir/man1/zonari.1.gz"
    [ "$docs" = OFF ] || echo "$p/$docdir/copyright"
} | sort >"$scratch/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$scratch/actual"

# Every expected file is there; nothing else is, except further help assets.
for f in $(comm -23 "$scratch/expected" "$scratch/actual"); do
    fail "not installed: $f"
done
for f in $(comm -13 "$scratch/expected" "$scratch/actual"); do
    case $f in
    "$pkgdata"/help/*) ;;
    *) fail "installed but not expected: $f" ;;
    esac
done

# The program 0755, every other file 0644, every folder 0755.
for f in $(cat "$scratch/actual"); do
    mode=$(stat -c %a "$root/$f")
    want=644
    [ "$f" = "$p/$bindir/zonari" ] && want=755
    [ "$mode" = "$want" ] || fail "$f has mode $mode, not $want"
done
for d in $(cd "$root" && find . -mindepth 1 -type d); do
    mode=$(stat -c %a "$root/$d")
    [ "$mode" = 755 ] || fail "folder ${d#./} has mode $mode, not 755"
done

# Each icon file holds the size its folder names (PNG header: width, height).
for size in $sizes; do
    png=$root/$p/$datadir/icons/hicolor/${size}x$size/apps/zonari.png
    [ -f "$png" ] || continue
    dims=$(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$dims" = "${size}x$size" ] || fail "the ${size}x$size icon is $dims"
done

[ -s "$root/$pkgdata/help/index.html" ] || fail "the help page is empty"

desktop=$root/$p/$datadir/applications/$appid.desktop
autostart=$root/$pkgdata/zonari-autostart.desktop
grep -qx 'Exec=zonari' "$desktop" || fail "the menu entry does not run plain zonari"
grep -qx 'Exec=zonari /AUTOSTART' "$autostart" || fail "the autostart entry does not pass /AUTOSTART"
grep -qx 'Icon=zonari' "$desktop" || fail "the menu entry does not name the zonari icon"
# A desktop ties a window to its entry by the window's class, which Qt takes
# from the program's name.
for f in "$desktop" "$autostart"; do
    grep -qx 'StartupWMClass=zonari' "$f" || fail "${f#$root/} does not name the window class zonari"
done

if command -v desktop-file-validate >/dev/null 2>&1; then
    for f in "$desktop" "$autostart"; do
        out=$(desktop-file-validate "$f" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate on ${f#$root/}: $out"
    done
else
    echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null 2>&1; then
    # Zonari has no home page; AppStream 1.0 (Debian 13) warns about that,
    # 0.16 (Debian 12) knows no such check. Every other warning still fails.
    homepage=--override=url-homepage-missing=info
    case $(appstreamcli --version) in *" 0."*) homepage= ;; esac
    # shellcheck disable=SC2086
    out=$(appstreamcli validate --no-net $homepage \
        "$root/$p/$datadir/metainfo/$appid.metainfo.xml" 2>&1) ||
        fail "appstreamcli validate: $out"
else
    echo "SKIP: appstreamcli is not installed (Debian package appstream)"
fi

man=$root/$p/$mandir/man1/zonari.1.gz
if gzip -t "$man" 2>/dev/null; then
    for word in /AUTOSTART ZONARI.INI '\[Default Cities\]' autostart.desktop; do
        gzip -dc "$man" | grep -q -- "$word" || fail "the manual page does not mention $word"
    done
    if command -v man >/dev/null 2>&1; then
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "the manual page formats with warnings: $warnings"
    else
        echo "SKIP: man is not installed"
    fi
    if command -v mandoc >/dev/null 2>&1; then
        lint=$(gzip -dc "$man" | mandoc -T lint 2>&1) || fail "mandoc -T lint: $lint"
        [ -z "$lint" ] || fail "mandoc -T lint: $lint"
    else
        echo "SKIP: mandoc is not installed"
    fi
else
    fail "the manual page is not a gzip file"
fi

# Uninstalling takes every file away, and every folder the install created:
# the scratch root was empty before.
if cmake -DMANIFEST="$scratch/installed-files.txt" -DFOLDERS="$scratch/installed-folders.txt" \
    -DDESTDIR="$root" -P "$source/cmake/uninstall.cmake" >"$scratch/uninstall.log" 2>&1; then
    left=$(cd "$root" && find . -mindepth 1 | sed 's|^\./||')
    [ -z "$left" ] || fail "uninstall left behind: $left"
else
    cat "$scratch/uninstall.log"
    fail "the uninstall did not succeed"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install layout: $(wc -l <"$scratch/actual") files, all in place"
