// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/saverefusals.h"

#include "settings/savedbytes.h"
#include "settings/settingslock.h"
#include "settings/shownpaths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const QLatin1String FileName(SettingsFileName);

// Whether the open file is one that Zonari itself saved: its bytes are
// exactly what a save or the repair writes for the settings they hold.
bool savedByZonari(int fd, const struct stat& info) {
    SettingsText text;
    QStringList items;
    return judgeSettingsFile(fd, info, text, items) == SettingsFileFound::Kind::Read &&
           (text.bytes == defaultFileBytes() || text.bytes == savedFileBytes(items));
}

// Whether a save may write what the link leads to: the very file start-up
// read or this process saved last, or one another Zonari saved since in its
// place, under the same name in the same folder. A file the link was turned
// to since is another one, even beside it; and anywhere else, a folder
// swapped on the path could have led the link to another file of settings.
bool mayWriteThroughLink(const SettingsTarget& target, const SettingsFileFound& found,
                         const FileDescriptor& file) {
    if (target.file.st_dev == found.device && target.file.st_ino == found.inode)
        return true;
    return target.place.st_dev == found.folderDevice && target.place.st_ino == found.folderInode &&
           target.name == found.name && file.isOpen() && savedByZonari(file.get(), target.file);
}

// Whether the file lies on an overlay file system, which gives a file of its
// lower layer a copy of its own in the upper one when it is opened for
// writing: the file's other names would go on naming the old copy.
bool onOverlay(const SettingsTarget& target) {
    constexpr decltype(statfs::f_type) OverlayMagic = 0x794c7630;
    struct statfs system {};
    return ::fstatfs(target.folder.get(), &system) == 0 && system.f_type == OverlayMagic;
}

// The system's reason, or Zonari's own where the system's would mislead.
QString reasonFor(int error) {
    if (error == EWOULDBLOCK)
        return QStringLiteral("another program kept %1 locked for more than %2 seconds")
            .arg(FileName)
            .arg(SettingsLockWaitMs / 1000);
    return qt_error_string(error);
}

} // namespace

QString workingFolderFault() {
    const QString gone = QStringLiteral("The folder Zonari was started in no longer exists");
    struct stat folder {};
    if (::stat(".", &folder) != 0)
        return errno == ENOENT ? gone : qt_error_string(errno);
    return folder.st_nlink == 0 ? gone : QString();
}

// Long items read from a file in another encoding may grow in UTF-8 past
// what start-up reads, and the saved file would not read back. A write past
// the process's file-size limit ends the process (SIGXFSZ) instead of
// failing, so the length is held against it before anything is written;
// both ways write the file from its start.
QString lengthFault(qsizetype size) {
    if (size > MaxSettingsFileBytes)
        return QStringLiteral("the settings would take %1 bytes, more than the %2 MiB Zonari "
                              "reads when it starts, so it could not read them back")
            .arg(size)
            .arg(MaxSettingsFileBytes >> 20);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        rlim_t(size) <= limit.rlim_cur)
        return QString();
    return QStringLiteral("the settings take %1 bytes, more than the file-size limit of %2 "
                          "bytes that Zonari runs under (ulimit -f)")
        .arg(size)
        .arg(limit.rlim_cur);
}

Refusal refusalFor(const SettingsTarget& target, Saver saver, const SettingsFileFound& found,
                   const FileDescriptor* file, int openError) {
    switch (target.kind) {
    case SettingsTarget::Kind::Missing:
        return {};
    case SettingsTarget::Kind::Unknown:
        return qt_error_string(target.error);
    case SettingsTarget::Kind::Other:
        return QStringLiteral("%1 is not a regular file").arg(FileName);
    case SettingsTarget::Kind::BrokenLink:
        return QStringLiteral("%1 is a symbolic link that leads to no file: %2")
            .arg(FileName, qt_error_string(target.error));
    case SettingsTarget::Kind::Regular:
        break;
    }
    if (target.file.st_nlink > 1 && onOverlay(target))
        return QStringLiteral("%1 has other names (hard links) on an overlay file system, which "
                              "would give it a copy of its own when written, and its other names "
                              "would keep the old settings")
            .arg(FileName);
    if (saver == Saver::Repair && target.throughLink)
        return QStringLiteral("%1 became a symbolic link").arg(FileName);
    if (saver == Saver::Settings && found.kind == SettingsFileFound::Kind::TooLong)
        return QStringLiteral("%1 is too long to read (Zonari reads at most its first %2 MiB), "
                              "so it is not written over: it may hold settings of your own")
            .arg(FileName)
            .arg(MaxSettingsFileBytes >> 20);
    if (saver == Saver::Settings && found.kind == SettingsFileFound::Kind::Unreadable)
        return QStringLiteral("%1 could not be read when Zonari started (%2), so it is not "
                              "written over: it may hold settings of your own")
            .arg(FileName, reasonFor(found.unreadError));
    if (!file)
        return {};
    if (saver == Saver::Settings && target.throughLink &&
        !mayWriteThroughLink(target, found, *file)) {
        const QString path = shownTarget(target);
        return {QStringLiteral("%1 is a symbolic link to %2, which Zonari did not read as its "
                               "settings when it started")
                    .arg(FileName, path),
                path};
    }
    // The old file's own permissions decide, as if it were written in place.
    if (::faccessat(target.folder.get(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    return openError != 0 ? reasonFor(openError) : QString();
}
