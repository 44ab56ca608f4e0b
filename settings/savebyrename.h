// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/savewrite.h"
#include "settings/settingsparse.h"
#include "settings/settingstarget.h"

// The atomic way: a new file whole beside the old, with the old one's
// owner, group, mode and extended attributes, renamed over it. A crash or a
// full disk leaves the old file whole; a link stays a link. InPlace where a
// new file could not keep what the old one has (old: the old file, open).
Attempt saveByRename(const QByteArray& bytes, SettingsTarget& target, const FileDescriptor& old,
                     bool exists, SettingsFileFound& found);
