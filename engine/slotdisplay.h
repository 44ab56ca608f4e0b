// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// A row's hour and minutes, as the engine writes them.
struct RowTimes {
    QString hour;
    QString minutes;
};

// The four display items of one row of the main window, as the clock engine
// writes them. Rows are numbered 1 and 2.
class SlotDisplay {
public:
    virtual ~SlotDisplay() = default;
    virtual void setHourText(int slot, const QString& text) = 0;
    virtual void setMinutesText(int slot, const QString& text) = 0;
    virtual void setCityText(int slot, const QString& text) = 0;
    virtual void setMenuCaption(int slot, const QString& text) = 0;
    virtual QString cityText(int slot) const = 0;
};
