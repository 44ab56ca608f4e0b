// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// The whole program for a test: a fresh AppState, a working folder of its own
// (with a settings file written there first, when given), a clock fixed at a
// time text the test may change, and help started through a stand-in so that
// no test opens a real viewer, unless the test gives its own launcher.
#include "app/appstate.h"
#include "app/zonari.h"
#include "tests/fixtures.h"
#include "tests/modal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <memory>
#include <optional>

struct TestProgram {
    CaseFolder folder;
    AppState state;
    QString now;
    int helpStarts = 0;
    std::unique_ptr<Zonari> zonari;

    // `desktop`, where given, is the help launcher to use instead.
    explicit TestProgram(const QString& timeText = QStringLiteral("14:05:09"),
                         const QByteArray& settings = {},
                         std::optional<HelpLauncher> desktop = std::nullopt)
        : now(timeText) {
        if (!settings.isEmpty())
            put(settings);
        HelpLauncher help{[](const QString&) { return QString(); },
                          [](const QString&, const QStringList&) { return true; },
                          [this](const QString&, const PageOutcome& outcome) {
                              ++helpStarts;
                              outcome(true);
                          }};
        zonari = std::make_unique<Zonari>(
            state,
            [this] {
                return TimeSample{now, LocaleClock{}};
            },
            desktop.value_or(help));
    }
    ~TestProgram() {
        zonari.reset();
        folder.leave();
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
    QByteArray settingsFile() const { return settingsFileBytes(); }
};

// A settings file as the program writes its default one, with two other cities.
inline QByteArray settingsWithCities(const QByteArray& city1, const QByteArray& city2) {
    return fileWith("Zone=0", city1, city2);
}
