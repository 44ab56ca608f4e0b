// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

// Ties each zone's label, code and settings line together in one table, which the lookups scan for
// exact matches.
struct ZoneChoice {
    std::string_view label;
    int code;
    std::string_view zoneLine;
};

extern const std::array<ZoneChoice, 9> ZoneChoices;

// An unmatched line gives 0, just as "Zone=0" does, so the result alone cannot tell them apart.
int ZoneCodeFromLine(const QString& zoneLine);
std::optional<QString> LabelForCode(int code);
std::optional<ZoneChoice> ChoiceForLabel(const QString& label);
QStringList zoneLabels(); // in table order
