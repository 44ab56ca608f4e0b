// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/savedbytes.h"

#include "settings/settingslayout.h"

namespace {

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

} // namespace

QByteArray defaultFileBytes() {
    QByteArray bytes;
    for (const SettingsLine& line : SettingsLayout)
        bytes += QByteArray(line.defaultText) + "\r\n";
    return bytes;
}

QByteArray savedFileBytes(const QStringList& items) {
    QByteArray bytes;
    for (int index = 0; index < SettingsItemCount; ++index) {
        const SettingsLine& line = SettingsLayout[size_t(index)];
        bytes += line.field ? savedLine(items[index]) : QByteArray(line.savedText) + "\r\n";
    }
    return bytes;
}
