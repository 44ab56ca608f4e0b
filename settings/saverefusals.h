// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingsparse.h"
#include "settings/settingstarget.h"

#include <QString>

#include <utility>

// Why a save would not write: each an empty text, or the reason to tell.

// Who saves: the repair at start-up, which only ever replaces a missing or
// damaged file of its own name, or the settings dialog's OK.
enum class Saver { Repair, Settings };

// Why the working folder cannot hold the file.
QString workingFolderFault();

// The new file's length held against what start-up reads and the process's
// file-size limit.
QString lengthFault(qsizetype size);

// A reason not to write what stands under the name, and a path it names
// (where a link leads), which a message may shorten.
struct Refusal {
    Refusal(QString why = QString(), QString named = QString())
        : reason(std::move(why)), path(std::move(named)) {}
    QString reason;
    QString path;
};

// What stands under the name, judged by what it is and what start-up found
// there; once the file is open and locked (file given, and the open's
// error), also where a link leads, the file's own permission and the open.
Refusal refusalFor(const SettingsTarget& target, Saver saver, const SettingsFileFound& found,
                   const FileDescriptor* file = nullptr, int openError = 0);
