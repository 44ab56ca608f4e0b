// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "engine/slotdisplay.h"
#include "engine/timetext.h"

#include <array>
#include <optional>

// Computes a city's hour from the local time text and writes it into one row.
class ClockEngine {
public:
    ClockEngine(AppState& state, SlotDisplay& display, TimeSource timeSource);

    // Computes AppState currentCity into the row AppState targetSlot names.
    void ComputeCity();
    // Computes row 1 from its city label, then row 2 from its own.
    void RecomputeBoth();

    // The local hour that a row was last computed from, if the time text held one.
    std::optional<int> rowLocalHour(int slot) const;

private:
    AppState& state_;
    SlotDisplay& display_;
    TimeSource timeSource_;
    std::array<std::optional<int>, 2> rowLocalHour_;
};
