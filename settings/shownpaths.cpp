// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/shownpaths.h"

#include "settings/settingsfile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

// Everything else works relative to folders held open, so a folder whose
// name is no valid UTF-8, or whose path is too long to spell, holds the
// settings like any other.
QString shownPath() {
    const QString fileName = QString::fromLatin1(SettingsFileName);
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder && errno == ENAMETOOLONG)
        return QStringLiteral("\u2026/") + fileName;
    if (!folder)
        return fileName;
    QByteArray path(folder.get());
    if (!path.endsWith('/'))
        path += '/';
    // A path longer than the system's limit for one (which the C library
    // still spells out, folder by folder) is named by its last part, as one
    // the system cannot give at all is.
    if (path.size() > PATH_MAX) {
        const qsizetype folderName = path.lastIndexOf('/', path.size() - 2);
        return QStringLiteral("\u2026") + QFile::decodeName(path.mid(folderName)) + fileName;
    }
    return QFile::decodeName(path) + fileName;
}

QString shownTarget(const SettingsTarget& target) {
    const QString ownName = QFile::decodeName(target.name);
    QByteArray folder(4096, '\0');
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(target.folder.get());
    const ssize_t got = ::readlink(proc.constData(), folder.data(), size_t(folder.size()));
    // A path the system cannot give whole (longer than 4096 bytes) is named
    // by its last part.
    if (!target.folder.isOpen() || got <= 0 || got >= folder.size() || folder[0] != '/')
        return QStringLiteral("\u2026/") + ownName;
    folder.resize(got);
    return QFile::decodeName(folder.endsWith('/') ? folder : folder + '/') + ownName;
}
