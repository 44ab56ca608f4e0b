// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/savebyrename.h"

#include "settings/savewrite.h"

#include <QByteArrayList>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QLatin1String FileName(SettingsFileName);

Attempt inPlace(const QString& why) {
    return {Attempt::Result::InPlace, why};
}

Attempt failed(const QString& reason) {
    return {Attempt::Result::Failed, reason};
}

// A new file beside the target, unnamed until it is whole, so that a crash
// before then leaves nothing behind, and removed again on every failure.
// Only a crash in the instant between naming and renaming it (on a file
// system without unnamed files, NFS or FAT, in the whole save) leaves it,
// and no later save removes it: none could tell it for certain from a file
// of the user's own under a like name.
struct Temporary {
    explicit Temporary(int inFolder) : folder(inFolder) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    // Only ever after a failure, whose reason is the one to tell.
    ~Temporary() {
        if (!name.isEmpty())
            static_cast<void>(::unlinkat(folder, name.constData(), 0));
    }

    int folder;
    FileDescriptor file;
    QByteArray name; // once it has one, until the rename takes it
};

constexpr QByteArrayView TemporaryPrefix = ".zonari-";
constexpr int TemporaryLetters = 6;

// Tries fresh temporary names until take(name) succeeds or fails for
// another reason than the name being taken: the name taken, or empty with
// errno set. Short whatever the target is called, so it always fits the
// name limit.
template <typename Take> QByteArray takeFreeName(Take take) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = TemporaryPrefix.toByteArray();
        for (int index = 0; index < TemporaryLetters; ++index)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        if (take(name.constData()))
            return name;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// Opens the temporary's file; 0 or the error.
int makeTemporary(Temporary& temporary) {
    const int folder = temporary.folder;
    // Giving an unnamed file a name goes through its /proc entry, which an
    // ordinary user may use where linking by descriptor itself needs privilege.
    if (::access("/proc/self/fd", X_OK) == 0) {
        temporary.file =
            FileDescriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (temporary.file.isOpen() || (errno != EOPNOTSUPP && errno != EISDIR))
            return temporary.file.isOpen() ? 0 : errno;
    }
    temporary.name = takeFreeName([folder, &temporary](const char* name) {
        temporary.file = FileDescriptor(
            ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        return temporary.file.isOpen();
    });
    return temporary.file.isOpen() ? 0 : errno;
}

// Gives the unnamed temporary a name of its own in the folder; 0 or the error.
int nameTemporary(Temporary& temporary) {
    if (!temporary.name.isEmpty())
        return 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temporary.file.get());
    temporary.name = takeFreeName([folder = temporary.folder, &self](const char* name) {
        return ::linkat(AT_FDCWD, self.constData(), folder, name, AT_SYMLINK_FOLLOW) == 0;
    });
    return temporary.name.isEmpty() ? errno : 0;
}

// The new file (now: what it is) takes the old one's owner, group and mode,
// and now becomes what it is then; false when the system would not give it
// all of them (another user's file, a group this user is not in).
bool takeOwnerAndMode(int fd, const struct stat& old, struct stat& now) {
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
        // Nothing to read: a file without attributes, an empty value.
        if (size == 0)
            return true;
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

} // namespace

Attempt saveByRename(const QByteArray& bytes, SettingsTarget& target, const FileDescriptor& old) {
    const int folder = target.folder.get();
    const bool exists = target.kind == SettingsTarget::Kind::Regular;
    if (exists && target.file.st_nlink > 1)
        return inPlace(QStringLiteral("%1 has other names (hard links) that must keep sharing "
                                      "its content")
                           .arg(FileName));
    Temporary temporary(folder);
    if (const int error = makeTemporary(temporary); error != 0) {
        if (!exists)
            return failed(qt_error_string(error));
        return inPlace(
            QStringLiteral("no new file can be made beside it (%1)").arg(qt_error_string(error)));
    }
    reached(SaveStep::TemporaryMade);
    qsizetype done = 0;
    if (const int error = writeFromStart(temporary.file.get(), bytes, done); error != 0)
        return failed(qt_error_string(error));
    reached(SaveStep::Written);
    struct stat written {};
    if (::fstat(temporary.file.get(), &written) != 0)
        return failed(qt_error_string(errno));
    // Only after the write, which takes the set-id bits off a file written
    // by a user without the right to keep them.
    if (exists && !takeOwnerAndMode(temporary.file.get(), target.file, written))
        return inPlace(QStringLiteral("a new copy of it could not keep its owner, group and "
                                      "permissions"));
    if (exists && !takeAttributes(temporary.file.get(), old.get()))
        return inPlace(QStringLiteral("a new copy of it could not keep its extended attributes "
                                      "or access control list"));
    reached(SaveStep::OwnerAndModeSet);
    int error = synced(temporary.file.get());
    if (error == 0) {
        reached(SaveStep::Synced);
        error = nameTemporary(temporary);
    }
    if (error != 0)
        return failed(qt_error_string(error));
    reached(SaveStep::Named);
    if (::renameat(folder, temporary.name.constData(), folder, target.name.constData()) != 0) {
        error = errno;
        // A sticky folder keeps others from replacing a file they do not own.
        if (exists && (error == EPERM || error == EACCES))
            return inPlace(QStringLiteral("its folder does not let it be replaced (%1)")
                               .arg(qt_error_string(error)));
        return failed(qt_error_string(error));
    }
    temporary.name.clear();
    reached(SaveStep::Renamed);
    target.file = written;
    return {};
}
