// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// The whole program for a test: a fresh AppState, a working folder of its own
// (with a settings file written there first, when given), a clock fixed at a
// time text the test may change, and help started through a stand-in so that
// no test opens a real viewer.
#include "app/appstate.h"
#include "app/zonari.h"
#include "tests/modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

struct TestProgram {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    AppState state;
    QString now;
    int helpStarts = 0;
    std::unique_ptr<Zonari> zonari;

    explicit TestProgram(const QString& timeText = QStringLiteral("14:05:09"),
                         const QByteArray& settings = {})
        : now(timeText) {
        QDir::setCurrent(dir.path());
        if (!settings.isEmpty()) {
            QFile file(QStringLiteral("ZONARI.INI"));
            if (file.open(QIODevice::WriteOnly))
                file.write(settings);
        }
        HelpLauncher help{[](const QString&) { return QString(); },
                          [](const QString&, const QStringList&) { return true; },
                          [this](const QUrl&) {
                              ++helpStarts;
                              return true;
                          }};
        zonari = std::make_unique<Zonari>(
            state,
            [this] {
                return TimeSample{now, LocaleClock{}};
            },
            help);
    }
    ~TestProgram() {
        zonari.reset();
        QDir::setCurrent(previousDir);
    }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    void Main(const QString& argumentString = {}) { zonari->Main(argumentString); }

    MainWindow& window() { return zonari->window(); }
    QLabel* labelNamed(const char* name) {
        return window().findChild<QLabel*>(QLatin1String(name));
    }
    QString label(const char* name) { return labelNamed(name)->text(); }
    QAction* entry(const char* name) { return window().findChild<QAction*>(QLatin1String(name)); }
    QByteArray settingsFile() const {
        QFile file(QStringLiteral("ZONARI.INI"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A settings file as the program writes its default one, with two other cities.
inline QByteArray settingsWithCities(const QByteArray& city1, const QByteArray& city2) {
    return "[General Settings]\r\nZone=0\r\n12h\r\n\r\n[Default Cities]\r\n" + city1 + "\r\n" +
           city2 + "\r\n";
}
