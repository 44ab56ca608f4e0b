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

namespace {

// A file in a folder as a message names it. A folder the system cannot name
// (empty here) is left out; one whose path is longer than the system's limit
// for one (which the C library still spells out, folder by folder) is named
// by its last part, so that the message names the file as the system could.
QString pathInFolder(QByteArray folder, const QByteArray& name) {
    const QString ownName = QFile::decodeName(name);
    if (folder.isEmpty())
        return QStringLiteral("\u2026/") + ownName;
    if (!folder.endsWith('/'))
        folder += '/';
    if (folder.size() > PATH_MAX) {
        const qsizetype folderName = folder.lastIndexOf('/', folder.size() - 2);
        return QStringLiteral("\u2026") + QFile::decodeName(folder.mid(folderName)) + ownName;
    }
    return QFile::decodeName(folder) + ownName;
}

} // namespace

// Everything else works relative to folders held open, so a folder whose
// name is no valid UTF-8, or whose path is too long to spell, holds the
// settings like any other.
QString shownPath() {
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder && errno != ENAMETOOLONG)
        return QString::fromLatin1(SettingsFileName);
    return pathInFolder(folder ? QByteArray(folder.get()) : QByteArray(), SettingsFileName);
}

QString shownTarget(const SettingsTarget& target) {
    QByteArray folder(PATH_MAX, '\0');
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(target.folder.get());
    const ssize_t got = ::readlink(proc.constData(), folder.data(), size_t(folder.size()));
    // The system gives no path longer than its limit for one.
    const bool named = target.folder.isOpen() && got > 0 && got < folder.size() && folder[0] == '/';
    folder.resize(named ? got : 0);
    return pathInFolder(folder, target.name);
}
