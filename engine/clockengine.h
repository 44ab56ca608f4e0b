// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "engine/slotdisplay.h"
#include "engine/timetext.h"

#include <optional>

// The hour and minutes ComputeCity writes for a city of the reference zone at
// the sample's time: the shape (digits, separators, unit words) of every time
// the rows show in the sample's locale.
RowTimes rowTimesAt(const TimeSample& sample);

// Computes a city's hour from the local time text and writes it into one row.
class ClockEngine {
public:
    ClockEngine(AppState& state, SlotDisplay& display, TimeSource timeSource);

    // Computes AppState currentCity into the row AppState targetSlot names.
    void ComputeCity();
    // Computes row 1 from its city label, then row 2 from its own.
    void RecomputeBoth();

    // One reading of the clock for everything one event computes: while a
    // hold lives, every computation of the engine reads the sample it took,
    // so a tick's minutes and both rows it recomputes come from one moment.
    // Outside a hold each computation reads the clock afresh.
    class SampleHold {
    public:
        explicit SampleHold(ClockEngine& engine);
        ~SampleHold();
        SampleHold(const SampleHold&) = delete;
        SampleHold& operator=(const SampleHold&) = delete;

        const TimeSample& sample() const { return *engine_.held_; }

    private:
        ClockEngine& engine_;
    };

private:
    TimeSample readClock() const;

    AppState& state_;
    SlotDisplay& display_;
    TimeSource timeSource_;
    std::optional<TimeSample> held_;
};
