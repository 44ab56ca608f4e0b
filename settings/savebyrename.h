// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingstarget.h"

#include <QByteArray>
#include <QString>

// The atomic way: a new file whole beside the old, with the old one's
// owner, group, mode and extended attributes, renamed over it. A crash or a
// full disk leaves the old file whole; a link stays a link. InPlace where a
// new file could not keep what the old one has (old: the old file, open).
// Once saved, target.file is the new file.
struct Attempt {
    enum class Result { Saved, Failed, InPlace } result = Result::Saved;
    QString why; // Failed: the reason; InPlace: why a rename would not do
};
Attempt saveByRename(const QByteArray& bytes, SettingsTarget& target, const FileDescriptor& old);
