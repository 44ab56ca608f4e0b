#include "app/captionrule.h"

QString RowCaption(const ClockWindow& window, int slot) {
    return window.cityText(slot) + u' ' + window.hourText(slot) + window.minutesLabelText(slot);
}

void ApplyCaptionRule(const AppState& state, ClockWindow& window) {
    if (state.shownFlag != 1)
        return;
    window.setCaption(window.isMinimizedNow() ? RowCaption(window, 1) : QStringLiteral("Zonari"));
}
