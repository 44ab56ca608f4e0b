// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/clocktick.h"

#include "app/captionrule.h"

#include <utility>

ClockTick::ClockTick(AppState& state, ClockEngine& engine, ClockWindow& window,
                     TimeSource timeSource)
    : state_(state), engine_(engine), window_(window), timeSource_(std::move(timeSource)) {}

void ClockTick::tick() {
    const TimeSample sample = timeSource_ ? timeSource_() : TimeSample{};
    // The minutes are found exactly as the engine finds them, so a tick and a
    // computation never disagree about the same text.
    const ParsedTime now = ParseTimeText(sample, state_.zoneCode);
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
    return engine_.rowLocalHour(1) != now.localHour || engine_.rowLocalHour(2) != now.localHour;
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
