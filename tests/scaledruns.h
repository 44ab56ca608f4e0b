// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Test functions run again at each scale a desktop offers, under locales
// whose scripts give the desktop's faces other heights: the menu bar, and
// every control under it, then lands on other pixels, half ones at a
// fractional scale. Qt reads the scale, and the font configuration the
// language, once as the application starts, so each pair runs in a process
// of its own.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <array>

#include "tests/installedlocales.h"

// Set in a run at a scale and locale of its own.
constexpr char ScaledRunVariable[] = "ZONARI_SCALED_RUN";

// The scales GNOME and KDE offer, as QT_SCALE_FACTOR takes them.
constexpr std::array<const char*, 5> DesktopScales{"1", "1.25", "1.5", "1.75", "2"};

// Latin, Cyrillic, CJK, Thai, Arabic, Hebrew, Devanagari and Persian
// scripts, each with the faces fontconfig picks for its language.
constexpr std::array<const char*, 11> ScriptLocales{"en_US", "de_DE", "ru_RU", "zh_CN",
                                                    "ja_JP", "ko_KR", "th_TH", "ar_EG",
                                                    "he_IL", "hi_IN", "fa_IR"};

inline bool inScaledRun() {
    return qEnvironmentVariableIsSet(ScaledRunVariable);
}

// A row for each scale under each locale.
inline void addScaleAndLocaleRows() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("locale");
    for (const char* locale : ScriptLocales) {
        for (const char* scale : DesktopScales)
            QTest::addRow("%s at %s", locale, scale)
                << QString::fromLatin1(scale) << QString::fromLatin1(locale);
    }
}

// Runs this test program again with the given functions, drawn at the scale
// and under the locale of the current row; fails the calling test with what
// it printed unless every function passed.
inline void runAtScaleAndLocale(const QStringList& functions) {
    if (inScaledRun())
        QSKIP("already running at a scale and locale of its own");
    QFETCH(QString, scale);
    QFETCH(QString, locale);
    const QString name = locale + QLatin1String(".UTF-8");
    if (!openLocale(name))
        QSKIP(qPrintable(name + " is not installed (Debian: install locales-all)"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), name);
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QLatin1String(ScaledRunVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), functions);
    const bool finished = child.waitForFinished(30000);
    const QByteArray output = child.readAll();
    QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    const QList<QByteArray> lines = output.split('\n');
    for (const QString& function : functions) {
        const QByteArray ran = "::" + function.toLatin1() + "(";
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&ran](const QByteArray& line) {
                                 return line.startsWith("PASS   : ") && line.contains(ran);
                             }),
                 output.constData());
    }
}
