// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/appstate.h"

#include <array>

// One line of the settings file: what the default file holds there, and the
// AppState field the line is read into and saved from. A line without a
// field is read and discarded, and a save writes its fixed text.
struct SettingsLine {
    const char* defaultText;
    const char* savedText; // what a save writes on a line without a field
    QString AppState::*field;
};

// The file's seven lines in order, for the reader, the repair and the save.
inline constexpr std::array<SettingsLine, 7> SettingsLayout = {{
    {"[General Settings]", "[General Settings]", nullptr},
    {"Zone=0", nullptr, &AppState::zoneLine},
    {"12h", nullptr, &AppState::clockFormatLine},
    // A save writes one blank here, the default file nothing: both read as
    // one empty item.
    {"", " ", nullptr},
    {"[Default Cities]", "[Default Cities]", nullptr},
    {"London", nullptr, &AppState::defaultCity1},
    {"New York City", nullptr, &AppState::defaultCity2},
}};

inline constexpr int SettingsItemCount = int(SettingsLayout.size());

constexpr int settingsLineOf(QString AppState::*field) {
    for (int index = 0; index < SettingsItemCount; ++index) {
        if (SettingsLayout[index].field == field)
            return index;
    }
    return -1;
}

// The zone line's place: the one item whose text is checked.
inline constexpr int ZoneLineIndex = settingsLineOf(&AppState::zoneLine);
