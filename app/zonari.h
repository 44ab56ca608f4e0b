// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "app/clocktick.h"
#include "engine/clockengine.h"
#include "engine/timetext.h"
#include "ui/aboutbox.h"
#include "ui/citypicker.h"
#include "ui/helpcommand.h"
#include "ui/mainwindow.h"
#include "ui/settingsdialog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;

// The program's arguments after its own name, as one text.
QString argumentString(const QStringList& arguments);

// True for the exact texts that start the program minimized.
bool isAutostartSwitch(const QString& argumentString);

// The application: the main window, the clock engine writing into it and the
// tick driving it, and what each of the window's requests means.
class Zonari : public QObject {
    Q_OBJECT
public:
    Zonari(AppState& state, TimeSource timeSource,
           HelpLauncher helpLauncher = systemHelpLauncher());

    // Start-up: shows the main window (minimized for the autostart switch),
    // reads the settings and computes both rows. Called once.
    void Main(const QString& argumentString);

    MainWindow& window() { return window_; }
    ClockEngine& engine() { return engine_; }
    ClockTick& tick() { return tick_; }

    // The dialogs as they live between openings; null before the first opening
    // and after the frame's close control discarded them.
    CityPicker* picker() const { return picker_.get(); }
    SettingsDialog* settingsDialog() const { return settings_.get(); }
    AboutBox* aboutBox() const { return about_.get(); }

private:
    void pickCity(int slot);
    void openPicker();
    void openSettings();
    void startHelp();
    void openAbout();
    void endProgram();

    AppState& state_;
    MainWindow window_;
    ClockEngine engine_;
    ClockTick tick_;
    HelpLauncher helpLauncher_;
    // Declared after the window so they go before it: two of them are its children.
    std::unique_ptr<CityPicker> picker_;
    std::unique_ptr<SettingsDialog> settings_;
    std::unique_ptr<AboutBox> about_;
    QPointer<QMessageBox> helpMessage_; // while one says that help showed nothing
    bool ending_ = false;
};
