// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/slotdisplay.h"

#include <QString>

// The main window as the clock tick and the caption rule see it.
class ClockWindow : public SlotDisplay {
public:
    virtual QString hourText(int slot) const = 0;
    virtual QString minutesLabelText(int slot) const = 0;
    virtual bool isMinimizedNow() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};
