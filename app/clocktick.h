// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"
#include "engine/clockengine.h"
#include "app/clockwindow.h"
#include "engine/timetext.h"

struct ParsedTime;

// The five-second tick: keeps both rows' minutes current, has the engine
// recompute the hours when a new hour begins, and, while the window is
// minimized, shows the two rows' times in the caption in turn.
class ClockTick {
public:
    ClockTick(AppState& state, ClockEngine& engine, ClockWindow& window, TimeSource timeSource);

    void tick();

private:
    bool hourMoved(const ParsedTime& now) const;
    void showNextRowInCaption();

    AppState& state_;
    ClockEngine& engine_;
    ClockWindow& window_;
    TimeSource timeSource_;
};
