// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <array>
#include <sys/stat.h>

// The whole default file; the values used when no file can be had at all are
// taken from the same lines so the two never drift apart.
inline constexpr std::array<const char*, 7> DefaultSettingsLines = {
    "[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "London", "New York City",
};

// What stands under the settings file's name in the working directory,
// looked at without following a link first, then through it.
struct SettingsEntry {
    enum class Kind {
        Missing,
        Regular,
        LinkToRegular,
        BrokenLink, // a link that leads to no file (or to itself)
        Other,      // a folder, a FIFO, a device, a socket, or a link to one
        Unknown,    // the name could not be looked at; error says why
    };
    Kind kind = Kind::Missing;
    int error = 0;
    struct stat file {}; // what a regular file or a link's target is
};

SettingsEntry lookAtSettingsEntry();

// The file a link under the settings file's name finally leads to, as raw
// bytes; empty when it cannot be resolved.
QByteArray linkedSettingsFile();
