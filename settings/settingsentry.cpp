// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsentry.h"

#include "settings/settingsfile.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

// Tells what stands under the settings file's name: lstat looks at the name itself, and only a
// symbolic link gets a second look through stat, so a dangling link is told apart from a missing
// file. A separate function resolves the name to its final path.
SettingsEntry lookAtSettingsEntry() {
    SettingsEntry entry;
    struct stat info {};
    if (::lstat(SettingsFileName, &info) != 0) {
        entry.error = errno;
        entry.kind = errno == ENOENT ? SettingsEntry::Kind::Missing : SettingsEntry::Kind::Unknown;
        return entry;
    }
    entry.file = info;
    if (S_ISREG(info.st_mode)) {
        entry.kind = SettingsEntry::Kind::Regular;
    } else if (!S_ISLNK(info.st_mode)) {
        entry.kind = SettingsEntry::Kind::Other;
    } else if (::stat(SettingsFileName, &entry.file) != 0) {
        // A link to itself gives ELOOP here, one whose target is gone ENOENT; error keeps which.
        entry.error = errno;
        entry.kind = SettingsEntry::Kind::BrokenLink;
    } else {
        entry.kind = S_ISREG(entry.file.st_mode) ? SettingsEntry::Kind::LinkToRegular
                                                 : SettingsEntry::Kind::Other;
    }
    return entry;
}

QByteArray linkedSettingsFile() {
    // Given a null buffer, realpath allocates the result with malloc, so free must release it.
    const std::unique_ptr<char, decltype(&std::free)> path(::realpath(SettingsFileName, nullptr),
                                                           &std::free);
    // The bytes are copied before path frees its buffer on return.
    return path ? QByteArray(path.get()) : QByteArray();
}
