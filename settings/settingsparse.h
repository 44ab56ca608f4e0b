// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the reader and the writer share: taking a file's bytes within the
// read's bound, and judging them as settings.
#include "app/appstate.h"
#include "settings/settingsfile.h"

#include <QStringList>

// The open file's first MaxSettingsFileBytes, in a buffer sized by what the
// file says it holds (it may grow meanwhile); 0, or the system's error.
int readSettingsBytes(int fd, qsizetype sizeSaid, SettingsText& text);

// Read, Damaged or TooLong; for Read, the seven items decoded.
SettingsFileFound::Kind parseSettings(const SettingsText& text, QStringList& items);
