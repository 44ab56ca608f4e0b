// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingslock.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

namespace {

// Between two tries of a lock held by another: short beside a save's length.
void waitAWhile() {
    const timespec step{0, 10'000'000};
    static_cast<void>(::nanosleep(&step, nullptr));
}

} // namespace

int openLocked(SettingsTarget& target, int flags, FileDescriptor& file) {
    const int lock = (flags & O_ACCMODE) == O_RDONLY ? LOCK_SH : LOCK_EX;
    const QDeadlineTimer deadline(SettingsLockWaitMs);
    for (;;) {
        file.reset();
        if (target.kind != SettingsTarget::Kind::Regular)
            return 0;
        // Non-blocking, and checked again once open: the name may have been
        // swapped for a pipe, a device or a link since it was looked at.
        file = FileDescriptor(::openat(target.folder.get(), target.name.constData(),
                                       flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        if (!file.isOpen())
            return errno;
        struct stat info {};
        if (::fstat(file.get(), &info) != 0)
            return errno;
        // Another Zonari saving: wait for it. Another file under the name: find it.
        bool findAgain = !stillTheFile(target, info);
        if (!findAgain && ::flock(file.get(), lock | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                target.file = info; // no locks here: as safe as the file system allows
                return 0;
            }
        } else if (!findAgain) {
            struct stat now {};
            findAgain = ::fstatat(target.folder.get(), target.name.constData(), &now,
                                  AT_SYMLINK_NOFOLLOW) != 0 ||
                        now.st_dev != info.st_dev || now.st_ino != info.st_ino;
            if (!findAgain) {
                target.file = info;
                return 0;
            }
        }
        if (deadline.hasExpired()) {
            file.reset();
            return EWOULDBLOCK;
        }
        if (findAgain)
            target = findSettingsTarget();
        else
            waitAWhile();
    }
}
