// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the reader and the writer share: taking a file's bytes within the
// read's bound, judging them as settings, and the record of what start-up
// found.
#include "settings/settingsfile.h"

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

// What start-up found under the settings file's name, which the settings
// module keeps for the program's run. A save writes over a file only when
// start-up could read it, and through a link only to a file that is
// Zonari's own settings: nothing the user wrote is replaced unread.
struct SettingsFileFound {
    enum class Kind {
        Read,        // seven valid items
        Missing,     // nothing under the name
        Damaged,     // a regular file whose items are no valid settings: replaced
        TooLong,     // longer than start-up reads, the items within it valid: kept
        Unreadable,  // there, but could not be opened or read: kept
        Untouchable, // no regular file, or a link to one that is not Zonari's
    };
    Kind kind = Kind::Missing;
    int unreadError = 0; // the system's reason, for Unreadable
    dev_t device = 0;    // the file last read or saved as the settings, to know it
    ino_t inode = 0;     // again behind a link
    // Where it lies, the folder and the name in it: the one place where
    // another Zonari's save is taken for it.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    QByteArray name;
};

// The one record: written by ReadSettings, read and brought up to date by
// every save.
SettingsFileFound& settingsFileFound();

// The open file's first MaxSettingsFileBytes, in a buffer sized by what the
// file says it holds (it may grow meanwhile); 0, or the system's error.
int readSettingsBytes(int fd, qsizetype sizeSaid, SettingsText& text);

// Read, Damaged or TooLong; for Read, the seven items decoded.
SettingsFileFound::Kind parseSettings(const SettingsText& text, QStringList& items);
