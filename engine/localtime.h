// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/timetext.h"

#include <clocale>
#include <ctime>
#include <locale.h>

// The local time of day in the user's regional long-time format (%X under
// LC_TIME), with what the locale says about its clock.
TimeSample currentLocalTime();

// The same for a given broken-down time, under the given locale (the
// process's own when loc is LC_GLOBAL_LOCALE).
TimeSample formatLocalTime(const std::tm& when, locale_t loc = LC_GLOBAL_LOCALE);
