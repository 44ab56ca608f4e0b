// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsfile.h"
#include "settings/settingslayout.h"
#include "settings/settingslock.h"
#include "settings/settingsparse.h"
#include "settings/settingstarget.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr SettingsIo SystemIo = {&::pwrite, &::ftruncate, &::fsync};
const SettingsIo* io = &SystemIo;

// From the file's start, carried on after a write that stops short; 0 or
// the error, and in done how many bytes were written. Straight to the
// descriptor, so that a full disk is seen and never taken for success.
int writeFromStart(int fd, QByteArrayView bytes, qsizetype& done) {
    done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            io->pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        done += written;
    }
    return 0;
}

SaveStepHook stepHook = nullptr;

void reached(SaveStep step) {
    if (stepHook)
        stepHook(step);
}

// A full disk may only show here. EINVAL: the file system has nothing to
// flush (a memory or special one), so the bytes are as safe as it can make them.
QString synced(int fd) {
    if (io->fsync(fd) != 0 && errno != EINVAL)
        return qt_error_string(errno);
    return QString();
}

const QString FileName = QString::fromLatin1(SettingsFileName);

// The system's reason, or Zonari's own where the system's would mislead.
QString reasonFor(int error) {
    if (error == EWOULDBLOCK)
        return QStringLiteral("another program kept %1 locked for more than %2 seconds")
            .arg(FileName)
            .arg(SettingsLockWaitMs / 1000);
    return qt_error_string(error);
}

// The file as a message names it. Everything else works relative to folders
// held open, so a folder whose name is no valid UTF-8, or whose path is too
// long to spell, holds the settings like any other.
QString shownPath() {
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder && errno == ENAMETOOLONG)
        return QStringLiteral("\u2026/") + FileName;
    if (!folder)
        return FileName;
    QByteArray path(folder.get());
    if (!path.endsWith('/'))
        path += '/';
    // A path longer than the system's limit for one (which the C library
    // still spells out, folder by folder) is named by its last part, as one
    // the system cannot give at all is.
    if (path.size() > PATH_MAX) {
        const qsizetype folderName = path.lastIndexOf('/', path.size() - 2);
        return QStringLiteral("\u2026") + QFile::decodeName(path.mid(folderName)) + FileName;
    }
    return QFile::decodeName(path) + FileName;
}

// Why the working folder cannot hold the file: the system's reason, or empty.
QString workingFolderFault() {
    const QString gone = QStringLiteral("The folder Zonari was started in no longer exists");
    struct stat folder {};
    if (::stat(".", &folder) != 0)
        return errno == ENOENT ? gone : qt_error_string(errno);
    return folder.st_nlink == 0 ? gone : QString();
}

// A write past the process's file-size limit ends the process (SIGXFSZ)
// instead of failing, so the new file's length is held against the limit
// before anything is written; both ways write the file from its start.
QString fileSizeLimitFault(qsizetype size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        rlim_t(size) <= limit.rlim_cur)
        return QString();
    return QStringLiteral("the settings take %1 bytes, more than the file-size limit of %2 "
                          "bytes that Zonari runs under (ulimit -f)")
        .arg(size)
        .arg(limit.rlim_cur);
}

SaveResult refused(const QString& reason) {
    return {false, reason, shownPath()};
}

// Who saves: the repair at start-up, which only ever replaces a missing or
// damaged file of its own name, or the settings dialog's OK.
enum class Saver { Repair, Settings };

// The bytes a save writes for these values, as WriteSettings lays them out.
// The reader has no way to escape anything but a quote inside quotes, so a
// value is quoted only when plain text would not come back as it was: a comma
// would split it, and the reader drops leading blanks and takes a leading
// quote as an opening one.
QByteArray savedLine(const QString& value) {
    QByteArray line = value.toUtf8();
    if (value.contains(u',') || value.startsWith(u' ') || value.startsWith(u'"'))
        line = '"' + line.replace("\"", "\"\"") + '"';
    return line + "\r\n";
}

QByteArray defaultFileBytes() {
    QByteArray bytes;
    for (const SettingsLine& line : SettingsLayout)
        bytes += QByteArray(line.defaultText) + "\r\n";
    return bytes;
}

template <typename ValueOf> QByteArray savedFileBytes(ValueOf valueOf) {
    QByteArray bytes;
    for (int index = 0; index < SettingsItemCount; ++index) {
        const SettingsLine& line = SettingsLayout[size_t(index)];
        bytes += line.field ? savedLine(valueOf(line.field, index))
                            : QByteArray(line.savedText) + "\r\n";
    }
    return bytes;
}

// The open file judged as start-up judges it, its bytes and items kept.
SettingsFileFound::Kind judged(int fd, const struct stat& info, SettingsText& text,
                               QStringList& items) {
    if (readSettingsBytes(fd, qsizetype(info.st_size), text) != 0)
        return SettingsFileFound::Kind::Unreadable;
    return parseSettings(text, items);
}

// Whether the open file is one that Zonari itself saved: its bytes are
// exactly what a save or the repair writes for the settings they hold.
bool savedByZonari(int fd, const struct stat& info) {
    SettingsText text;
    QStringList items;
    return judged(fd, info, text, items) == SettingsFileFound::Kind::Read &&
           (text.bytes == defaultFileBytes() ||
            text.bytes == savedFileBytes([&items](auto, int index) { return items[index]; }));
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

// Why a save would not write what stands under the name, or empty; where
// a link leads to, once the file is open and locked.
QString refusalFor(const SettingsTarget& target, Saver saver, const SettingsFileFound& found,
                   const FileDescriptor* file = nullptr) {
    switch (target.kind) {
    case SettingsTarget::Kind::Missing:
        return QString();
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
    if (saver == Saver::Repair)
        return target.throughLink ? QStringLiteral("%1 became a symbolic link").arg(FileName)
                                  : QString();
    if (found.kind == SettingsFileFound::Kind::TooLong)
        return QStringLiteral("%1 is too long to read (Zonari reads at most its first %2 MiB), "
                              "so it is not written over: it may hold settings of your own")
            .arg(FileName)
            .arg(MaxSettingsFileBytes >> 20);
    if (found.kind == SettingsFileFound::Kind::Unreadable)
        return QStringLiteral("%1 could not be read when Zonari started (%2), so it is not "
                              "written over: it may hold settings of your own")
            .arg(FileName, reasonFor(found.unreadError));
    if (target.throughLink && file && !mayWriteThroughLink(target, found, *file))
        return QStringLiteral("%1 is a symbolic link to %2, which Zonari did not read as its "
                              "settings when it started")
            .arg(FileName, shownTarget(target));
    return QString();
}

// A new file beside the target, unnamed until it is whole, so that a crash
// before then leaves nothing behind, and removed again on every failure.
// Only a crash in the instant between naming and renaming it (on a file
// system without unnamed files, NFS or FAT, in the whole save) leaves it,
// and no later save removes it: none could tell it for certain from a file
// of the user's own under a like name.
struct Temporary {
    FileDescriptor file;
    QByteArray name; // once it has one
    int error = 0;
};

constexpr QByteArrayView TemporaryPrefix = ".zonari-";
constexpr int TemporaryLetters = 6;

QByteArray temporaryName() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Short whatever the target is called, so it always fits the name limit.
    QByteArray name = TemporaryPrefix.toByteArray();
    for (int index = 0; index < TemporaryLetters; ++index)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return name;
}

Temporary makeTemporary(int folder) {
    Temporary temporary;
    // Giving an unnamed file a name goes through its /proc entry, which an
    // ordinary user may use where linking by descriptor itself needs privilege.
    if (::access("/proc/self/fd", X_OK) == 0) {
        temporary.file =
            FileDescriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (temporary.file.isOpen() || (errno != EOPNOTSUPP && errno != EISDIR)) {
            temporary.error = temporary.file.isOpen() ? 0 : errno;
            return temporary;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = temporaryName();
        temporary.file =
            FileDescriptor(::openat(folder, temporary.name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (temporary.file.isOpen() || errno != EEXIST)
            break;
    }
    temporary.error = temporary.file.isOpen() ? 0 : errno;
    if (!temporary.file.isOpen())
        temporary.name.clear();
    return temporary;
}

// Gives the unnamed temporary a name of its own in the folder; 0 or the error.
int nameTemporary(int folder, Temporary& temporary) {
    if (!temporary.name.isEmpty())
        return 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temporary.file.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName();
        if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temporary.name = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Only ever after a failure, whose reason is the one to tell.
void dropTemporary(int folder, Temporary& temporary) {
    if (!temporary.name.isEmpty())
        static_cast<void>(::unlinkat(folder, temporary.name.constData(), 0));
    temporary.name.clear();
    temporary.file.reset();
}

// The new file takes the old one's owner, group and mode; false when the
// system would not give it all of them (another user's file, a group this
// user is not in).
bool takeOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// An extended attribute's list of names or value, read whole however it
// grows meanwhile; false with errno set.
template <typename Read> bool readGrowing(QByteArray& bytes, Read read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(size);
        const ssize_t got = read(bytes.data(), size_t(bytes.size()));
        if (got >= 0) {
            bytes.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The old file's extended attributes, its access control list among them
// (system.posix_acl_access), given to the new one; false when the system
// would not give it every one (a security label this user may not set).
bool takeAttributes(int fd, int old) {
    QByteArray names;
    if (!readGrowing(names,
                     [old](char* into, size_t size) { return ::flistxattr(old, into, size); }))
        return errno == ENOTSUP; // a file system without them
    for (const QByteArray& name : names.split('\0')) {
        QByteArray value;
        if (name.isEmpty())
            continue;
        if (!readGrowing(value, [old, &name](char* into, size_t size) {
                return ::fgetxattr(old, name.constData(), into, size);
            })) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return false;
        }
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

// How a save went: done, failed for a reason to tell, or (by rename only)
// not possible without losing something, so the file is written in place.
struct Attempt {
    enum class Result { Saved, Failed, InPlace } result = Result::Saved;
    QString why; // Failed: the reason; InPlace: why a rename would not do
};

Attempt failed(const QString& reason) {
    return {Attempt::Result::Failed, reason};
}

Attempt inPlace(const QString& why) {
    return {Attempt::Result::InPlace, why};
}

// The atomic way: a new file whole beside the old, renamed over it. A crash
// or a full disk leaves the old file whole; a link stays a link.
Attempt saveByRename(const QByteArray& bytes, SettingsTarget& target, const FileDescriptor& old,
                     bool exists, SettingsFileFound& found) {
    const int folder = target.folder.get();
    if (exists && target.file.st_nlink > 1)
        return inPlace(QStringLiteral("%1 has other names (hard links) that must keep sharing "
                                      "its content")
                           .arg(FileName));
    Temporary temporary = makeTemporary(folder);
    if (!temporary.file.isOpen()) {
        if (!exists)
            return failed(qt_error_string(temporary.error));
        return inPlace(QStringLiteral("no new file can be made beside it (%1)")
                           .arg(qt_error_string(temporary.error)));
    }
    reached(SaveStep::TemporaryMade);
    qsizetype done = 0;
    if (const int error = writeFromStart(temporary.file.get(), bytes, done); error != 0) {
        dropTemporary(folder, temporary);
        return failed(qt_error_string(error));
    }
    reached(SaveStep::Written);
    // Only after the write, which takes the set-id bits off a file written
    // by a user without the right to keep them.
    if (exists && !takeOwnerAndMode(temporary.file.get(), target.file)) {
        dropTemporary(folder, temporary);
        return inPlace(QStringLiteral("a new copy of it could not keep its owner, group and "
                                      "permissions"));
    }
    if (exists && !takeAttributes(temporary.file.get(), old.get())) {
        dropTemporary(folder, temporary);
        return inPlace(QStringLiteral("a new copy of it could not keep its extended attributes "
                                      "or access control list"));
    }
    reached(SaveStep::OwnerAndModeSet);
    struct stat written {};
    QString failure = synced(temporary.file.get());
    if (failure.isEmpty() && ::fstat(temporary.file.get(), &written) != 0)
        failure = qt_error_string(errno);
    if (failure.isEmpty()) {
        reached(SaveStep::Synced);
        if (const int error = nameTemporary(folder, temporary); error != 0)
            failure = qt_error_string(error);
    }
    if (!failure.isEmpty()) {
        dropTemporary(folder, temporary);
        return failed(failure);
    }
    reached(SaveStep::Named);
    if (::renameat(folder, temporary.name.constData(), folder, target.name.constData()) != 0) {
        const int error = errno;
        dropTemporary(folder, temporary);
        // A sticky folder keeps others from replacing a file they do not own.
        if (exists && (error == EPERM || error == EACCES))
            return inPlace(QStringLiteral("its folder does not let it be replaced (%1)")
                               .arg(qt_error_string(error)));
        return failed(qt_error_string(error));
    }
    reached(SaveStep::Renamed);
    // Its bytes are synced already: a close that fails loses nothing.
    static_cast<void>(temporary.file.close());
    found.device = written.st_dev;
    found.inode = written.st_ino;
    return {};
}

// The careful way, where a new file could not keep what the old one has: the
// old file itself, its first bytes overwritten by one write of at most one
// page (which a crash leaves done or not done), then cut to the new length.
// Until it is cut, the old file's tail follows the seven new lines and is
// never read. Where the system fails part way, the reason says what the file
// holds now.
Attempt saveInPlace(const QByteArray& bytes, const SettingsTarget& target,
                    const FileDescriptor& file, const QString& why) {
    if (bytes.size() > MaxInPlaceBytes)
        return failed(QStringLiteral("Zonari could not replace %1 by a new file, because %2; it "
                                     "would have to rewrite it in place, which it does only for "
                                     "settings of at most %3 bytes, and these take %4 bytes")
                          .arg(FileName, why)
                          .arg(MaxInPlaceBytes)
                          .arg(bytes.size()));
    // The bytes the write covers, to put back should it fail part way.
    QByteArray old(bytes.size(), '\0');
    const ssize_t had = ::pread(file.get(), old.data(), size_t(old.size()), 0);
    if (had < 0)
        return failed(qt_error_string(errno));
    old.resize(had);
    const off_t oldLength = target.file.st_size;
    reached(SaveStep::InPlaceOpened);
    qsizetype written = 0;
    if (const int error = writeFromStart(file.get(), bytes, written); error != 0) {
        // A kill cannot split the one page, but a full disk or a failing one
        // can stop it part way: its first bytes get their old text back, the
        // file its old length.
        if (written == 0)
            return failed(qt_error_string(error));
        qsizetype putBack = 0;
        const bool restored =
            writeFromStart(file.get(), QByteArrayView(old).first(std::min(written, old.size())),
                           putBack) == 0 &&
            (written <= old.size() || io->ftruncate(file.get(), oldLength) == 0) &&
            synced(file.get()).isEmpty();
        return failed(qt_error_string(error) +
                      (restored ? QStringLiteral("; %1 was put back as it was").arg(FileName)
                                : QStringLiteral("; %1 may now hold part of the new settings over "
                                                 "the old ones, and may not read as settings")
                                      .arg(FileName)));
    }
    reached(SaveStep::InPlaceWritten);
    if (io->ftruncate(file.get(), off_t(bytes.size())) != 0) {
        const QString reason = qt_error_string(errno);
        static_cast<void>(synced(file.get()));
        return failed(QStringLiteral("%1 could not be cut to the new settings' length (%2); it "
                                     "holds the new settings, followed by the end of the old "
                                     "ones, which Zonari does not read")
                          .arg(FileName, reason));
    }
    reached(SaveStep::InPlaceCut);
    if (const QString failure = synced(file.get()); !failure.isEmpty())
        return failed(QStringLiteral("%1 holds the new settings now, but the system could not "
                                     "confirm that they reached the disk (%2): after the "
                                     "computer stops, it may hold the old ones, or part of each")
                          .arg(FileName, failure));
    return {};
}

SaveResult saveSettingsBytes(const QByteArray& bytes, Saver saver, SettingsFileFound& found) {
    if (const QString fault = workingFolderFault(); !fault.isEmpty())
        return {false, fault, FileName};
    SettingsTarget target = findSettingsTarget();
    if (const QString refusal = refusalFor(target, saver, found); !refusal.isEmpty())
        return refused(refusal);
    // Held to the end of the save, so that no other Zonari writes or reads
    // the file meanwhile; what it holds is judged again under the lock.
    FileDescriptor file;
    const int openError = openLocked(target, O_RDWR, file);
    if (const QString refusal = refusalFor(target, saver, found, &file); !refusal.isEmpty())
        return refused(refusal);

    const bool exists = target.kind == SettingsTarget::Kind::Regular;
    // The old file's own permissions decide, as if it were written in place.
    if (exists && ::faccessat(target.folder.get(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        return refused(qt_error_string(errno));
    if (exists && openError != 0)
        return refused(reasonFor(openError));
    // Another Zonari may have saved good settings since start-up found the
    // file damaged: the repair judges it again, under the lock.
    SettingsText text;
    QStringList items;
    if (saver == Saver::Repair && exists &&
        judged(file.get(), target.file, text, items) != SettingsFileFound::Kind::Damaged)
        return {true, QString(), shownPath()};

    if (const QString fault = fileSizeLimitFault(bytes.size()); !fault.isEmpty())
        return refused(fault);

    Attempt attempt = saveByRename(bytes, target, file, exists, found);
    if (attempt.result == Attempt::Result::InPlace) {
        attempt = saveInPlace(bytes, target, file, attempt.why);
        if (attempt.result == Attempt::Result::Saved) {
            found.device = target.file.st_dev;
            found.inode = target.file.st_ino;
        }
    }
    if (attempt.result == Attempt::Result::Failed)
        return refused(attempt.why);
    found.folderDevice = target.place.st_dev;
    found.folderInode = target.place.st_ino;
    found.name = target.name;
    return {true, QString(), shownPath()};
}

} // namespace

bool WriteDefaultSettings() {
    SettingsFileFound found;
    return saveSettingsBytes(defaultFileBytes(), Saver::Repair, found).ok;
}

SaveResult WriteSettings(const AppState& state) {
    const QByteArray bytes =
        savedFileBytes([&state](QString AppState::*field, int) { return state.*field; });
    // Long items read from a file in another encoding may grow in UTF-8 past
    // what start-up reads, and the saved file would not read back.
    if (bytes.size() > MaxSettingsFileBytes)
        return refused(QStringLiteral("the settings would take %1 bytes, more than the %2 MiB "
                                      "Zonari reads when it starts, so it could not read them back")
                           .arg(bytes.size())
                           .arg(MaxSettingsFileBytes >> 20));
    return saveSettingsBytes(bytes, Saver::Settings, settingsFileFound());
}

void setSettingsIo(const SettingsIo* replacement) {
    io = replacement ? replacement : &SystemIo;
}

void setSaveStepHook(SaveStepHook hook) {
    stepHook = hook;
}
