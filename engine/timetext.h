// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

enum class ClockMode { US, Normal }; // 12-hour and 24-hour clock

// What the platform says about the user's long-time format. A sample made
// without it (known false) is judged by its text alone.
struct LocaleClock {
    bool known = false;
    bool twelveHour = false;
    qsizetype hourAt = -1; // where the format's hour begins in the text, when it says
};

// The local time of day as the user's regional long-time format writes it,
// taken at the moment of use and never stored.
struct TimeSample {
    QString text;
    LocaleClock clock;
};

// Everything that reads the clock takes its time through one of these, so
// tests can fix the time text.
using TimeSource = std::function<TimeSample()>;

struct ParsedTime {
    ClockMode mode = ClockMode::Normal;
    bool hourFound = false;
    int localHour = 0;     // an hour of the 12-hour clock in US mode
    int referenceHour = 0; // the hour in Central European Time, not wrapped
    QString minutesText;   // separator and two ASCII minute digits; empty when no hour was found
};

ParsedTime ParseTimeText(const TimeSample& sample, int zoneCode);
