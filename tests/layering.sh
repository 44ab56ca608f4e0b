#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Each folder includes only the layers below it: engine/ and settings/ see
# nothing of app/ but the AppState record; ui/ sees the record and the
# placement rule but nothing else of app/, which sits on top of it.
# Usage: layering.sh SOURCE-DIR
set -u
cd "${1:?usage: layering.sh SOURCE-DIR}" || exit 1
failures=0
# folder, then the include paths it may not use (an extended regular
# expression matched against the quoted path), then those it still may.
check() {
    folder=$1 forbidden=$2 allowed=$3
    found=$(grep -En "^#include \"($forbidden)" "$folder"/*.h "$folder"/*.cpp 2>/dev/null |
        grep -Ev "#include \"($allowed)\"")
    if [ -n "$found" ]; then
        echo "FAIL: $folder/ includes what lies above it:"
        echo "$found"
        failures=$((failures + 1))
    fi
}
check engine 'app/|ui/' 'app/appstate\.h'
check settings 'app/|ui/' 'app/appstate\.h'
check ui 'app/' 'app/appstate\.h|app/centreonscreen\.h'
[ "$failures" -eq 0 ] && echo "layering: every folder includes only what lies below it"
[ "$failures" -eq 0 ]
