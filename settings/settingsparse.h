// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the reader and the writer share: judging an open file as settings
// within the read's bound, and the record of what start-up found.
#include "settings/settingsfile.h"
#include "settings/settingstarget.h"

#include <QByteArray>
#include <QStringList>

#include <sys/stat.h>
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

    // The target, a regular file, as the file read or saved last.
    void remember(const SettingsTarget& target) {
        device = target.file.st_dev;
        inode = target.file.st_ino;
        folderDevice = target.place.st_dev;
        folderInode = target.place.st_ino;
        name = target.name;
    }
};

// The one record: written by ReadSettings, read and brought up to date by
// every save.
SettingsFileFound& settingsFileFound();

// The open file judged as start-up judges it, within the read's bound:
// Read, Damaged or TooLong, with the bytes taken and, for Read, the seven
// items decoded; Unreadable, errno set, when the read fails.
SettingsFileFound::Kind judgeSettingsFile(int fd, const struct stat& info, SettingsText& text,
                                          QStringList& items);
