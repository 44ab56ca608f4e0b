// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// The settings file, opened by its bare name in the working directory.
inline constexpr char SettingsFileName[] = "ZONARI.INI";

// Start-up reads at most this much of the file; seven items that do not
// end within it make a file too long to read, never a damaged one.
inline constexpr qsizetype MaxSettingsFileBytes = qsizetype(4) << 20;

// Settings that must be rewritten in place (see WriteSettings) are written
// only when they fit one memory page, which the system writes whole or not
// at all: the smallest page there is.
inline constexpr qsizetype MaxInPlaceBytes = 4096;

// Reads the seven items of the settings file into AppState, replacing a
// missing or damaged file by the default file first.
void ReadSettings(AppState& state);

// Replaces a missing settings file, or one still damaged when judged again
// under its lock, by the default file; false when it could not.
bool WriteDefaultSettings();

struct SaveResult {
    bool ok = true;
    QString error; // why not, when not ok: the system's reason or Zonari's own
    QString file;  // the file as the user would name it, for a message
};

// Rewrites the settings file whole from AppState, keeping its owner, group,
// mode, attributes and hard links, where what start-up found there lets it.
SaveResult WriteSettings(const AppState& state);

// The settings file's bytes as start-up took them, text only (a UTF-16 or
// UTF-32 file already turned into UTF-8), and where the next item begins.
struct SettingsText {
    QByteArray bytes;
    qsizetype at = 0;
    bool tooLong = false; // the read stopped at its bound before the end of the file
};

// The next item's bytes, undecoded, or none on a read failure.
std::optional<QByteArray> ReadSettingsItem(SettingsText& text);

// Test seams. The system calls a save writes with, which tests replace to
// give the faults a disk gives rarely (a full disk, short writes, a failing
// cut or flush).
struct SettingsIo {
    ssize_t (*pwrite)(int fd, const void* bytes, size_t size, off_t at);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
};
void setSettingsIo(const SettingsIo* io); // nullptr restores the system's own

// What start-up found back to nothing, for a test that saves without
// starting first.
void forgetSettingsFile();

// The points of a save after which a crash leaves something new behind;
// tests end the process at each to see the old or the new file whole.
enum class SaveStep {
    TemporaryMade, // an unnamed file in the target's folder
    Written,
    OwnerAndModeSet, // and attributes
    Synced,
    Named,          // whole, and named beside the old file for its rename
    Renamed,        // the new file in place of the old
    InPlaceOpened,  // the old file itself, opened for writing
    InPlaceWritten, // its first bytes are the new settings
    InPlaceCut,     // cut to the new length
};
using SaveStepHook = void (*)(SaveStep step);
void setSaveStepHook(SaveStepHook hook); // nullptr: none
