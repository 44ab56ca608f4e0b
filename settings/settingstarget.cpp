// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingstarget.h"

#include "settings/settingsfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int MaxLinkHops = 40;

// A link's text, or none (errno set).
bool readLink(int folder, const QByteArray& name, QByteArray& text) {
    text.resize(256);
    for (;;) {
        const ssize_t got =
            ::readlinkat(folder, name.constData(), text.data(), size_t(text.size()));
        if (got < 0)
            return false;
        if (got < text.size()) {
            text.resize(got);
            return true;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace

void FileDescriptor::reset() {
    // Nothing is left to do about a failed close: a save syncs what it wrote
    // before it lets go of the file.
    if (fd_ >= 0)
        static_cast<void>(::close(std::exchange(fd_, -1)));
}

SettingsTarget findSettingsTarget() {
    SettingsTarget target;
    target.folder = FileDescriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!target.folder.isOpen()) {
        target.error = errno;
        target.kind = SettingsTarget::Kind::Unknown;
        return target;
    }
    target.name = SettingsFileName;
    const auto fail = [&target](SettingsTarget::Kind kind) {
        target.error = errno;
        target.kind = kind;
        return std::move(target);
    };
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::fstatat(target.folder.get(), target.name.constData(), &info, AT_SYMLINK_NOFOLLOW) !=
            0) {
            if (target.throughLink)
                return fail(SettingsTarget::Kind::BrokenLink);
            return fail(errno == ENOENT ? SettingsTarget::Kind::Missing
                                        : SettingsTarget::Kind::Unknown);
        }
        target.file = info;
        if (S_ISREG(info.st_mode)) {
            if (::fstat(target.folder.get(), &target.place) != 0)
                return fail(SettingsTarget::Kind::Unknown);
            target.kind = SettingsTarget::Kind::Regular;
            return target;
        }
        if (!S_ISLNK(info.st_mode)) {
            target.kind = SettingsTarget::Kind::Other;
            return target;
        }
        target.throughLink = true;
        QByteArray text;
        if (!readLink(target.folder.get(), target.name, text))
            return fail(SettingsTarget::Kind::BrokenLink);
        // The folder part is opened from the folder that holds the link (an
        // absolute one from the root); a link that ends in a folder's own
        // name ("..", "x/") is looked at as that folder.
        const qsizetype slash = text.lastIndexOf('/');
        QByteArray folder = text.left(slash + 1);
        QByteArray name = text.mid(slash + 1);
        if (name.isEmpty() || name == "." || name == "..") {
            folder = text;
            name = ".";
        }
        if (!folder.isEmpty()) {
            FileDescriptor next(::openat(target.folder.get(), folder.constData(),
                                         O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!next.isOpen())
                return fail(SettingsTarget::Kind::BrokenLink);
            target.folder = std::move(next);
        }
        target.name = name;
    }
    errno = ELOOP;
    return fail(SettingsTarget::Kind::BrokenLink);
}
