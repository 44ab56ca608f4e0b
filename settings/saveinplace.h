// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingstarget.h"

#include <QByteArray>
#include <QString>

// The careful way, where a new file could not keep what the old one has
// (why says what): the old file itself, open for writing, its first bytes
// overwritten by one write of at most one page, then cut to the new length.
// Empty once saved, else the reason, which says what the file holds now.
QString saveInPlace(const QByteArray& bytes, const SettingsTarget& target,
                    const FileDescriptor& file, const QString& why);
