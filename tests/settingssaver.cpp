// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// One start and one OK, as the program does them, on ZONARI.INI in the
// working folder: reads it, then saves it with the zone line given. The
// crash sweep ends it at each system call of the save. Exit status 0 when
// the save was done, 1 when it was not (its reason on standard error).
#include "settings/settingsfile.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zonari-settings-saver ZONE-LINE\n", stderr);
        return 2;
    }
    AppState state;
    ReadSettings(state);
    // Marks where the save's own system calls begin, for the sweep.
    static_cast<void>(::getppid());
    state.zoneLine = QString::fromUtf8(argv[1]);
    const SaveResult result = WriteSettings(state);
    if (!result.ok)
        std::fprintf(stderr, "not saved: %s\n", qPrintable(result.error));
    return result.ok ? 0 : 1;
}
