// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingstarget.h"

#include <QString>

// The settings file in the working folder as a message names it.
QString shownPath();

// The target as a message names it: its full path where that can be had and
// is not too long to show, else its own name after an ellipsis.
QString shownTarget(const SettingsTarget& target);
