// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <array>
#include <optional>

// The program-wide state that the windows, the clock engine and the settings
// file share. Exactly one lives for the program's run; it is created before
// Main and handed to everyone by reference, so a test can start from a fresh one.
struct AppState {
    int zoneCode = 0;                 // hours the computer's clock is ahead of GMT
    QString zoneLine;                 // the settings file's second line
    QString clockFormatLine;          // the settings file's third line, carried along
    QString defaultCity1;             // the settings file's sixth line
    QString defaultCity2;             // the settings file's seventh line
    int shownFlag = 0;                // 1 once Main has come to showing the main window
    int targetSlot = 0;               // the row the next ComputeCity writes (1 or 2)
    QString currentCity;              // the city the next ComputeCity computes
    QString cityHour;                 // the hour text last computed for a known city
    int cycleState = 0;               // progress of RecomputeBoth, 0 at rest
    QString minutesText;              // separator and two minute digits, or empty
    int captionToggle = 0;            // 1: the minimized caption shows row 1 next
    int pickerPage = 0;               // 0 regions page, 1 cities page
    std::array<int, 6> regionFlags{}; // regions listed on the cities page
    // The local hour each row was last computed from, when the time text
    // held one: written by ComputeCity, read by the tick to see the hour move.
    std::array<std::optional<int>, 2> rowLocalHour{};
};
