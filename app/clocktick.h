// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "app/clockwindow.h"
#include "engine/clockengine.h"
#include "engine/timetext.h"

// The five-second tick: keeps both rows' minutes current, has the engine
// recompute the hours when a new hour begins, and, while the window is
// minimized, shows the two rows' times in the caption in turn.
class ClockTick {
public:
    // The tick reads the clock through the engine, so that the minutes it
    // shows and the rows it recomputes come from one reading.
    ClockTick(AppState& state, ClockEngine& engine, ClockWindow& window);

    void tick();

private:
    bool hourMoved(const ParsedTime& now) const;
    void showNextRowInCaption();

    AppState& state_;
    ClockEngine& engine_;
    ClockWindow& window_;
};
