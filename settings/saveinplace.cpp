// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/saveinplace.h"

#include "settings/savewrite.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

const QLatin1String FileName(SettingsFileName);

// Settings are rewritten in place only when they fit one memory page, which
// the system writes whole or not at all: the smallest page there is.
constexpr qsizetype MaxInPlaceBytes = 4096;

} // namespace

// One page, which a crash leaves written or not. Until the file is cut, the
// old file's tail follows the seven new lines and is never read. Where the
// system fails part way, the reason says what the file holds now.
QString saveInPlace(const QByteArray& bytes, const SettingsTarget& target,
                    const FileDescriptor& file, const QString& why) {
    if (bytes.size() > MaxInPlaceBytes)
        return QStringLiteral("Zonari could not replace %1 by a new file, because %2; it "
                              "would have to rewrite it in place, which it does only for "
                              "settings of at most %3 bytes, and these take %4 bytes")
            .arg(FileName, why)
            .arg(MaxInPlaceBytes)
            .arg(bytes.size());
    // The bytes the write covers, to put back should it fail part way.
    QByteArray old(bytes.size(), '\0');
    const ssize_t had = ::pread(file.get(), old.data(), size_t(old.size()), 0);
    if (had < 0)
        return qt_error_string(errno);
    old.resize(had);
    const off_t oldLength = target.file.st_size;
    reached(SaveStep::InPlaceOpened);
    qsizetype written = 0;
    if (const int error = writeFromStart(file.get(), bytes, written); error != 0) {
        // A kill cannot split the one page, but a full disk or a failing one
        // can stop it part way: its first bytes get their old text back, the
        // file its old length.
        if (written == 0)
            return qt_error_string(error);
        qsizetype putBack = 0;
        const bool restored =
            writeFromStart(file.get(), QByteArrayView(old).first(std::min(written, old.size())),
                           putBack) == 0 &&
            (written <= old.size() || cutTo(file.get(), oldLength) == 0) && synced(file.get()) == 0;
        return qt_error_string(error) +
               (restored ? QStringLiteral("; %1 was put back as it was").arg(FileName)
                         : QStringLiteral("; %1 may now hold part of the new settings over "
                                          "the old ones, and may not read as settings")
                               .arg(FileName));
    }
    reached(SaveStep::InPlaceWritten);
    if (const int error = cutTo(file.get(), off_t(bytes.size())); error != 0) {
        static_cast<void>(synced(file.get()));
        return QStringLiteral("%1 could not be cut to the new settings' length (%2); it "
                              "holds the new settings, followed by the end of the old "
                              "ones, which Zonari does not read")
            .arg(FileName, qt_error_string(error));
    }
    reached(SaveStep::InPlaceCut);
    if (const int error = synced(file.get()); error != 0)
        return QStringLiteral("%1 holds the new settings now, but the system could not "
                              "confirm that they reached the disk (%2): after the "
                              "computer stops, it may hold the old ones, or part of each")
            .arg(FileName, qt_error_string(error));
    return QString();
}
