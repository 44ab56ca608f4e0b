// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/zonaridialog.h"

struct AppState;
class ClockEngine;
class PickerList;
class QLabel;
class QPushButton;
class QShowEvent;

// frmGuide: the two-page city picker. The regions page leads to the cities
// page, where a city chosen is computed into the row the picker was opened for.
// Its own buttons only hide it, so the next opening finds the page, list and
// selection as they were left.
class CityPicker : public ZonariDialog {
    Q_OBJECT
public:
    CityPicker(AppState& state, ClockEngine& engine);

    void ShowRegionsPage();
    void FillCitiesPage();
    void ProceedFromList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void applySelectionRule();
    void goToNextPage();
    void goToPreviousPage();
    void showPage(const QString& name, const QStringList& names);
    void setSelectedText(const QString& text);
    void widenToWholeNames();
    QString listText() const;

    AppState& state_;
    ClockEngine& engine_;
    // The row asked for when this opening began; the hourly recompute may
    // move AppState targetSlot while the picker waits for the user.
    int openingSlot_ = 0;
    bool opened_ = false;

    QPushButton* cmdPreviousPage_;
    QPushButton* cmdOK_;
    QPushButton* cmdNextPage_;
    QPushButton* cmdCancel_;
    QLabel* lblLabel_;
    PickerList* lstBox_;
    QLabel* lblSelected_;
};
