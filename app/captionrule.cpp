// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/captionrule.h"

// Builds captions from the window's current labels; ClockTick also uses rowCaption to alternate
// the rows while minimized.
QString rowCaption(const ClockWindow& window, int slot) {
    // The minutes text carries its own separator, so none is added after the hour.
    return window.cityText(slot) + u' ' + window.hourText(slot) + window.minutesLabelText(slot);
}

void applyCaptionRule(const AppState& state, ClockWindow& window) {
    if (state.shownFlag != 1)
        return;
    window.setCaption(window.isMinimizedNow() ? rowCaption(window, 1) : QStringLiteral("Zonari"));
}
