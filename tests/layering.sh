#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Every source file belongs to one layer of the table in docs/architecture.md
# and includes only files of its own layer and of the layers that table lets
# it include. A file that no row of the table names fails too, so that a new
# file is placed on purpose. The table is read from the document itself: the
# check and the description cannot drift apart.
# Usage: layering.sh SOURCE-DIR
set -uf
cd "${1:?usage: layering.sh SOURCE-DIR}" || exit 1
table=docs/architecture.md

# The rows of the layer table, one "layer|patterns|layers it includes" a line,
# the patterns and layers separated by blanks.
rows=$(awk -F'|' '
    /^\| Layer \| Library \| Files \| Includes \|/ { inside = 1; next }
    inside && /^\|---/ { next }
    inside && !/^\|/ { inside = 0 }
    inside {
        layer = $2; files = $4; includes = $5
        gsub(/[` ]/, "", layer)
        gsub(/[`\\]/, "", files); gsub(/,/, " ", files)
        gsub(/`/, "", includes); gsub(/,/, " ", includes)
        print layer "|" files "|" includes
    }' "$table")
if [ -z "$rows" ]; then
    echo "FAIL: no layer table (| Layer | Library | Files | Includes |) in $table"
    exit 1
fi

# The layer of a file of the tree, or nothing when no row names it; the
# first row that names it wins.
layer_of() {
    echo "$rows" | while IFS='|' read -r layer patterns includes; do
        for pattern in $patterns; do
            # shellcheck disable=SC2254
            case $1 in
            $pattern)
                echo "$layer"
                break 2
                ;;
            esac
        done
    done
}

may_include() { # layer, included layer
    [ "$1" = "$2" ] && return 0
    includes=$(echo "$rows" | awk -F'|' -v layer="$1" '$1 == layer { print $3 }')
    case " $includes " in
    *" every layer "* | *" $2 "*) return 0 ;;
    esac
    return 1
}

failures=0
files=$(find engine settings app ui tools bench tests -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
for file in $files; do
    layer=$(layer_of "$file")
    if [ -z "$layer" ]; then
        echo "FAIL: $file is in no layer of the table in $table"
        failures=$((failures + 1))
        continue
    fi
    # Only includes of the tree's own files: Qt's, the system's and generated
    # headers (version.h, the moc files) have no layer.
    includes=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    for included in $includes; do
        [ -f "$included" ] || continue
        other=$(layer_of "$included")
        if [ -z "$other" ] || ! may_include "$layer" "$other"; then
            echo "FAIL: $file ($layer) includes $included (${other:-no layer})"
            failures=$((failures + 1))
        fi
    done
done
[ "$failures" -eq 0 ] && echo "layering: every file includes only its own layer and the layers below it"
[ "$failures" -eq 0 ]
