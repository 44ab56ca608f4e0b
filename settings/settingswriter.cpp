// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsentry.h"
#include "settings/settingsfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Straight to the descriptor, so that a short write (a disk that fills up
// half way) is seen and never taken for success.
QString writeAllBytes(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return qt_error_string(written < 0 ? errno : ENOSPC);
        done += written;
    }
    // A full disk may only show here.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return qt_error_string(errno);
    return QString();
}

SettingsWriter activeWriter = &writeAllBytes;

const QString FileName = QString::fromLatin1(SettingsFileName);

// The file as a message names it. Everything else works by the bare name
// relative to the working directory, so a folder whose name is no valid
// UTF-8 holds the settings like any other.
QString shownPath() {
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder)
        return FileName;
    const QByteArray path(folder.get());
    return QFile::decodeName(path.endsWith('/') ? path : path + '/') + FileName;
}

// Why the working folder cannot hold the file: the system's reason, or empty.
QString workingFolderFault() {
    const QString gone = QStringLiteral("The folder Zonari was started in no longer exists");
    struct stat folder {};
    if (::stat(".", &folder) != 0)
        return errno == ENOENT ? gone : qt_error_string(errno);
    return folder.st_nlink == 0 ? gone : QString();
}

SaveResult refused(const QString& reason) {
    return {false, reason, shownPath()};
}

// Where the bytes go: the name itself, or through a link the file start-up
// read as the settings. Null found: the repair, which never writes through a link.
SaveResult chooseTarget(const SettingsFileFound* found, QByteArray& target) {
    const SettingsEntry entry = lookAtSettingsEntry();
    target = SettingsFileName;
    switch (entry.kind) {
    case SettingsEntry::Kind::Missing:
        return {};
    case SettingsEntry::Kind::Unknown:
        return refused(qt_error_string(entry.error));
    case SettingsEntry::Kind::Other:
        return refused(QStringLiteral("%1 is not a regular file").arg(FileName));
    case SettingsEntry::Kind::BrokenLink:
        return refused(QStringLiteral("%1 is a symbolic link that leads to no file: %2")
                           .arg(FileName, qt_error_string(entry.error)));
    case SettingsEntry::Kind::Regular:
    case SettingsEntry::Kind::LinkToRegular:
        break;
    }
    if (found && found->tooLong)
        return refused(QStringLiteral("%1 is too long to read (Zonari reads at most its first %2 "
                                      "MiB), so it is not written over: it may hold settings of "
                                      "your own")
                           .arg(FileName)
                           .arg(MaxSettingsFileBytes >> 20));
    if (found && found->unreadError != 0)
        return refused(
            QStringLiteral("%1 could not be read when Zonari started (%2), so it is not written "
                           "over: it may hold settings of your own")
                .arg(FileName, qt_error_string(found->unreadError)));
    if (entry.kind == SettingsEntry::Kind::Regular)
        return {};
    const QByteArray linked = linkedSettingsFile();
    struct stat now {};
    const bool same = found && !linked.isEmpty() && linked == found->linkedFile &&
                      ::stat(linked.constData(), &now) == 0 && now.st_dev == found->linkedDevice &&
                      now.st_ino == found->linkedInode;
    if (!same)
        return refused(QStringLiteral("%1 is a symbolic link to %2, which Zonari did not read "
                                      "as its settings when it started")
                           .arg(FileName, QFile::decodeName(linked)));
    target = linked;
    return {};
}

// A temporary beside the target, renamed over it, so a crash or a full disk
// leaves the old content whole and a link stays a link.
SaveResult saveSettingsBytes(const QByteArray& bytes, SettingsFileFound* found) {
    if (const QString fault = workingFolderFault(); !fault.isEmpty())
        return {false, fault, FileName};
    QByteArray target;
    if (SaveResult refusal = chooseTarget(found, target); !refusal.ok)
        return refusal;

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // The old file's own permissions decide, as if it were written in place.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return refused(qt_error_string(errno));

    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + '.';
        for (int index = 0; index < 6; ++index)
            temporary += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return refused(qt_error_string(errno));
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    struct stat written {};
    ::fstat(fd, &written);

    QString failure = activeWriter(fd, bytes);
    if (::close(fd) != 0 && failure.isEmpty())
        failure = qt_error_string(errno);
    if (failure.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        failure = qt_error_string(errno);
    if (!failure.isEmpty()) {
        ::unlink(temporary.constData());
        return refused(failure);
    }
    // The file a link leads to is now the one just written.
    if (found && target != SettingsFileName) {
        found->linkedDevice = written.st_dev;
        found->linkedInode = written.st_ino;
    }
    return {true, QString(), shownPath()};
}

// The reader has no way to escape anything but a quote inside quotes, so a
// value is quoted only when plain text would not come back as it was: a comma
// would split it, and the reader drops leading blanks and takes a leading
// quote as an opening one.
QByteArray settingsLine(const QString& value) {
    QByteArray line = value.toUtf8();
    if (value.contains(u',') || value.startsWith(u' ') || value.startsWith(u'"'))
        line = '"' + line.replace("\"", "\"\"") + '"';
    return line + "\r\n";
}

} // namespace

bool WriteDefaultSettings() {
    QByteArray bytes;
    for (const char* line : DefaultSettingsLines)
        bytes += QByteArray(line) + "\r\n";
    return saveSettingsBytes(bytes, nullptr).ok;
}

SaveResult WriteSettings(AppState& state) {
    QByteArray bytes = "[General Settings]\r\n";
    bytes += settingsLine(state.zoneLine);
    bytes += settingsLine(state.clockFormatLine);
    bytes += " \r\n[Default Cities]\r\n";
    bytes += settingsLine(state.defaultCity1);
    bytes += settingsLine(state.defaultCity2);
    return saveSettingsBytes(bytes, &state.settingsFile);
}

void setSettingsWriter(SettingsWriter writer) {
    activeWriter = writer ? writer : &writeAllBytes;
}
