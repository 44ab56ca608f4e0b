// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/savewrite.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr SettingsIo SystemIo = {&::pwrite, &::ftruncate, &::fsync};
const SettingsIo* io = &SystemIo;

SaveStepHook stepHook = nullptr;

} // namespace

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

int cutTo(int fd, off_t length) {
    return io->ftruncate(fd, length) == 0 ? 0 : errno;
}

// A full disk may only show here. EINVAL: the file system has nothing to
// flush (a memory or special one), so the bytes are as safe as it can make them.
int synced(int fd) {
    return io->fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

void reached(SaveStep step) {
    if (stepHook)
        stepHook(step);
}

void setSettingsIo(const SettingsIo* replacement) {
    io = replacement ? replacement : &SystemIo;
}

void setSaveStepHook(SaveStepHook hook) {
    stepHook = hook;
}
