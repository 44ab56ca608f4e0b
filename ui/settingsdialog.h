// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingsfile.h"
#include "ui/zonaridialog.h"

#include <QList>

#include <functional>

struct AppState;
class ClockEngine;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// frmSettings: the user tells Zonari which time zone the computer's clock
// runs in. OK applies the zone, rewrites ZONARI.INI and recomputes both rows;
// the dialog keeps nothing of its own but the list's selection.
class SettingsDialog : public ZonariDialog {
    Q_OBJECT
public:
    // Writes the settings file from the state; tests put a failing one in.
    using Saver = std::function<SaveResult(AppState&)>;

    // The parent is the main window, so the dialog has no taskbar entry of its own.
    SettingsDialog(AppState& state, ClockEngine& engine, QWidget* parent,
                   Saver save = WriteSettings);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    // A frame and the controls inside it.
    struct Framed {
        QGroupBox* frame;
        QList<QWidget*> contents;
    };
    // The controls that stand on the dialog itself, and the two frames with
    // their contents, from top to bottom.
    QList<QWidget*> ownControls() const;
    QList<Framed> frames() const;
    void widenToWholeTexts();
    void fitFramesToStyle();
    void fillZoneList();
    void selectCurrentZone();
    void presentZone(int index);
    void applyChosenZone();
    void tellSettingsNotSaved(const SaveResult& result);

    AppState& state_;
    ClockEngine& engine_;
    Saver save_;

    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QFrame* line1_ = nullptr;
    QGroupBox* frmTimezone_ = nullptr;
    QComboBox* cmbTimezone_ = nullptr;
    QLabel* label6_ = nullptr;
    QGroupBox* frmDefaultCities_ = nullptr;
    QLabel* label4_ = nullptr;
    QFrame* line2_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* frmOk_ = nullptr;
};
