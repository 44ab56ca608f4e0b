// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/clocktick.h"

#include "app/captionrule.h"

ClockTick::ClockTick(AppState& state, ClockEngine& engine, ClockWindow& window)
    : state_(state), engine_(engine), window_(window) {}

void ClockTick::tick() {
    // One reading of the clock for the whole tick, the recompute included.
    const ClockEngine::SampleHold hold(engine_);
    // The minutes are found exactly as the engine finds them, so a tick and a
    // computation never disagree about the same text.
    const ParsedTime now = ParseTimeText(hold.sample(), state_.zoneCode);
    const QString& minutes = now.minutesText;

    if (minutes != state_.minutesText) {
        window_.setMinutesText(1, minutes);
        window_.setMinutesText(2, minutes);
    }
    state_.minutesText = minutes;

    // Minute 00 alone misses a full hour passed in a suspend or a clock set,
    // so an hour other than the rows' own recomputes them too.
    if (minutes.endsWith(QLatin1String("00")) || hourMoved(now))
        engine_.RecomputeBoth();

    if (window_.isMinimizedNow())
        showNextRowInCaption();
}

bool ClockTick::hourMoved(const ParsedTime& now) const {
    if (!now.hourFound)
        return false;
    return state_.rowLocalHour[0] != now.localHour || state_.rowLocalHour[1] != now.localHour;
}

void ClockTick::showNextRowInCaption() {
    if (state_.captionToggle == 1) {
        window_.setCaption(rowCaption(window_, 1));
        state_.captionToggle = 0;
    } else {
        window_.setCaption(rowCaption(window_, 2));
        state_.captionToggle = 1;
    }
}
