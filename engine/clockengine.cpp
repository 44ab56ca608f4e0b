// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/clockengine.h"

#include "engine/citytable.h"

#include <utility>

namespace {

// Shown in the hour label when no hour can be given: a name the city table
// does not know, or a time text without an hour.
const QString NoHour = QStringLiteral("--");

// Brings a city's hour into the clock's range; the full turn itself shows
// as "00".
QString wrappedHourText(int hour, ClockMode mode) {
    const int turn = mode == ClockMode::US ? 12 : 24;
    while (hour < 0)
        hour += turn;
    while (hour > turn)
        hour -= turn;
    return hour == turn ? QStringLiteral("00") : QString::number(hour);
}

} // namespace

RowTimes rowTimesAt(const TimeSample& sample) {
    const ParsedTime parsed = ParseTimeText(sample, 0);
    return {parsed.hourFound ? wrappedHourText(parsed.referenceHour, parsed.mode) : NoHour,
            parsed.minutesText};
}

ClockEngine::ClockEngine(AppState& state, SlotDisplay& display, TimeSource timeSource)
    : state_(state), display_(display), timeSource_(std::move(timeSource)) {}

ClockEngine::SampleHold::SampleHold(ClockEngine& engine) : engine_(engine) {
    engine_.held_ = engine_.readClock();
}

ClockEngine::SampleHold::~SampleHold() {
    engine_.held_.reset();
}

TimeSample ClockEngine::readClock() const {
    if (held_)
        return *held_;
    return timeSource_ ? timeSource_() : TimeSample{};
}

void ClockEngine::ComputeCity() {
    // The time is read afresh for every city, never kept from an earlier
    // event; only a hold shares one reading within an event.
    const TimeSample sample = readClock();
    const ParsedTime parsed = ParseTimeText(sample, state_.zoneCode);
    state_.minutesText = parsed.minutesText;

    const std::optional<int> offset = cityOffset(state_.currentCity);
    if (offset && parsed.hourFound)
        state_.cityHour = wrappedHourText(parsed.referenceHour + *offset, parsed.mode);

    const int slot = state_.targetSlot;
    if (slot != 1 && slot != 2)
        return;

    state_.rowLocalHour[static_cast<std::size_t>(slot - 1)] =
        parsed.hourFound ? std::optional<int>(parsed.localHour) : std::nullopt;

    // cityHour keeps the last known city's hour, but a row must not show
    // another city's hour as its own.
    const bool hourKnown = offset && parsed.hourFound;
    display_.setHourText(slot, hourKnown ? state_.cityHour : NoHour);
    display_.setMinutesText(slot, state_.minutesText);
    display_.setCityText(slot, state_.currentCity);
    display_.setMenuCaption(slot, QStringLiteral("Change ") + state_.currentCity);
}

void ClockEngine::RecomputeBoth() {
    // Each test sees the value the one before left, so a call from rest runs
    // both rows and comes back to rest.
    if (state_.cycleState == 0) {
        state_.cycleState = 1;
        state_.targetSlot = 1;
        state_.currentCity = display_.cityText(1);
        ComputeCity();
    }
    if (state_.cycleState == 1) {
        state_.cycleState = 2;
        state_.targetSlot = 2;
        state_.currentCity = display_.cityText(2);
        ComputeCity();
    }
    if (state_.cycleState == 2)
        state_.cycleState = 0;
}
