// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the settings tests share besides the common fixtures (the default
// file, files built from lines, a working folder of each case's own): files
// in other encodings, and an ordinary user to run as, since root ignores the
// very permissions these cases are about.
#include "settings/settingsfile.h"
#include "tests/fixtures.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

// The same text as an editor on another system saves it as "Unicode".
inline QByteArray utf16(const QByteArray& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar unit : QString::fromUtf8(text)) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

inline uid_t nobodyUid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

inline gid_t nobodyGid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// Runs as nobody for as long as it lives: real and effective ids both (the
// library's access checks use the real one), with root kept as the saved id
// so that the test can come back. Does nothing for an ordinary user, whom
// the permissions bind already. A group given is nobody's only other group.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(std::optional<gid_t> alsoIn = std::nullopt)
        : wasRoot_(::geteuid() == 0) {
        if (!wasRoot_)
            return;
        groups_.resize(std::max(0, ::getgroups(0, nullptr)));
        groups_.resize(std::max(0, ::getgroups(int(groups_.size()), groups_.data())));
        // A switch that fails part way leaves the test root: ok() says so, and
        // the case must stop rather than check permissions root ignores.
        switched_ = ::setgroups(alsoIn ? 1 : 0, alsoIn ? &*alsoIn : nullptr) == 0 &&
                    ::setresgid(nobodyGid(), nobodyGid(), 0) == 0 &&
                    ::setresuid(nobodyUid(), nobodyUid(), 0) == 0;
    }
    ~AsOrdinaryUser() {
        if (!wasRoot_)
            return;
        // Back to root; nothing else in the test could go on without it.
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
            ::setgroups(groups_.size(), groups_.data()) != 0)
            std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    bool ok() const { return switched_ && ::geteuid() != 0 && ::getuid() != 0; }

private:
    bool wasRoot_;
    bool switched_ = true;
    std::vector<gid_t> groups_;
};

// A disk that holds no byte of any file past fullDiskAt: a write there
// fails as a full disk's does, after what still fits is written.
inline off_t fullDiskAt = 40;

inline ssize_t pwriteOnFullDisk(int fd, const void* bytes, size_t size, off_t at) {
    if (at >= fullDiskAt) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, bytes, std::min(size, size_t(fullDiskAt - at)), at);
}

inline constexpr SettingsIo FullDiskIo = {&pwriteOnFullDisk, &::ftruncate, &::fsync};

// The faults a case gives the disk: writes that stop short, a write that
// fails (and every one after it, or only that one), a cut or flush that fails.
struct DiskFaults {
    size_t writesAtMost = 0; // bytes per write; 0: as many as asked
    int failingWrite = -1;   // counted from 0; -1: none
    bool laterWritesFail = false;
    bool cutFails = false;
    bool flushFails = false;
    int writes = 0;
};

inline DiskFaults faults;

inline ssize_t faultyPwrite(int fd, const void* bytes, size_t size, off_t at) {
    const int call = faults.writes++;
    if (faults.failingWrite >= 0 &&
        (call == faults.failingWrite || (faults.laterWritesFail && call > faults.failingWrite))) {
        errno = EIO;
        return -1;
    }
    return ::pwrite(fd, bytes, faults.writesAtMost ? std::min(size, faults.writesAtMost) : size,
                    at);
}

inline int faultyFtruncate(int fd, off_t length) {
    if (faults.cutFails) {
        errno = EIO;
        return -1;
    }
    return ::ftruncate(fd, length);
}

inline int faultyFsync(int fd) {
    if (faults.flushFails) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

inline constexpr SettingsIo FaultyIo = {&faultyPwrite, &faultyFtruncate, &faultyFsync};

// Gives a file or folder to the user the permission cases run as.
inline bool handOver(const char* path) {
    return ::geteuid() != 0 || ::lchown(path, nobodyUid(), nobodyGid()) == 0;
}
