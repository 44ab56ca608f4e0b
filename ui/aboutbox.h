// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/zonaridialog.h"

// frmOM: names the program and its version, says where the settings file is
// and how to reach help. Its OK button puts it away; it keeps no state.
class AboutBox : public ZonariDialog {
    Q_OBJECT
public:
    // The parent is the main window, so the box has no taskbar entry of its own.
    explicit AboutBox(QWidget* parent);

private:
    // Lays the information out under the upper rule; gives the first pixel row below it.
    int placeInformation();
};
