// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the settings tests share: the default file and files built from
// lines, a working folder of each case's own, and an ordinary user to run
// as, since root ignores the very permissions these cases are about.
#include "settings/settingsfile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

inline const QByteArray DefaultFile = "[General Settings]\r\nZone=0\r\n12h\r\n\r\n"
                                      "[Default Cities]\r\nLondon\r\nNew York City\r\n";

inline QByteArray lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + end;
    return bytes;
}

// A well-formed file with the given zone line and cities.
inline QByteArray fileWith(const QByteArray& zoneLine, const QByteArray& city1,
                           const QByteArray& city2, const QByteArray& clockFormat = "12h") {
    return lines(
        {"[General Settings]", zoneLine, clockFormat, "", "[Default Cities]", city1, city2});
}

// Writes a file whole; false when it could not.
inline bool put(const QByteArray& bytes, const QString& name = SettingsFileName) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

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

// Gives a file or folder to the user the permission cases run as.
inline bool handOver(const char* path) {
    return ::geteuid() != 0 || ::lchown(path, nobodyUid(), nobodyGid()) == 0;
}

// A fresh working folder for one case. Leaving it goes back to where the
// test started and makes it removable again, even after a case made it
// read-only; it is removed with everything in it when this ends.
class CaseFolder {
public:
    CaseFolder() : previous_(QDir::currentPath()) {
        ok_ = folder_.isValid() && QDir::setCurrent(folder_.path());
    }
    ~CaseFolder() { leave(); }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    bool ok() const { return ok_; }
    QString path() const { return folder_.path(); }
    void leave() {
        QDir::setCurrent(previous_);
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0700);
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    bool ok_ = false;
};
