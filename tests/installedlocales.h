// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// The locales the system has installed, as `locale -a` lists them, and a
// handle that frees one opened with newlocale.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <clocale>
#include <locale.h>
#include <memory>
#include <type_traits>

struct LocaleDeleter {
    void operator()(locale_t loc) const { freelocale(loc); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

inline LocaleHandle openLocale(const QString& name) {
    return LocaleHandle(newlocale(LC_ALL_MASK, name.toLocal8Bit().constData(), locale_t{}));
}

inline QStringList installedLocales() {
    QProcess locale;
    locale.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    if (!locale.waitForFinished(60000))
        return {};
    return QString::fromLocal8Bit(locale.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

inline bool isBuiltInLocale(const QString& name) {
    static const QStringList builtIn{"C", "POSIX", "C.utf8", "C.UTF-8"};
    return builtIn.contains(name);
}
