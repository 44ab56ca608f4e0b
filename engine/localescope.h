// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <clocale>
#include <locale.h>

// Switches the calling thread to a locale for as long as it lives; the
// process's own locale needs no switch.
class LocaleScope {
public:
    explicit LocaleScope(locale_t loc)
        : previous_(loc == LC_GLOBAL_LOCALE ? locale_t{} : uselocale(loc)) {}
    ~LocaleScope() {
        if (previous_)
            uselocale(previous_);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t previous_;
};
