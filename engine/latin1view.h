// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLatin1StringView>

#include <string_view>

// The constant tables keep their texts as plain ASCII string_views; Qt reads
// them in place, without a copy.
inline QLatin1StringView latin1View(std::string_view text) {
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}
