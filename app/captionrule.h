// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "app/clockwindow.h"

#include <QString>

// One row's time as the minimized caption shows it: the city, a blank, the
// hour and the minutes.
QString rowCaption(const ClockWindow& window, int slot);

// Sets the caption for the state the window has just been shown in, once
// start-up has come to showing it: row 1's time when minimized, the
// program's name when normal.
void applyCaptionRule(const AppState& state, ClockWindow& window);
