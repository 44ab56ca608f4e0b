// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/zonechoices.h"

#include "engine/latin1view.h"

// The first row's label reads +9 while its code and zone line read -9. Files
// already written carry "Zone=-9" for that choice, so neither side may change.
const std::array<ZoneChoice, 9> ZoneChoices = {{
    {"GMT +9", -9, "Zone=-9"},
    {"Pacific Time (GMT -8.00)", -8, "Zone=-8"},
    {"Mountain Time (GMT -7.00)", -7, "Zone=-7"},
    {"Central Time (GMT -6.00)", -6, "Zone=-6"},
    {"Eastern Time (GMT -5.00)", -5, "Zone=-5"},
    {"Atlantic Time (GMT -4.00)", -4, "Zone=-4"},
    {"Greenwich Mean Time", 0, "Zone=0"},
    {"Central European Time (GMT +1.00)", 1, "Zone=1"},
    {"Eastern European Time (GMT +2.00)", 2, "Zone=2"},
}};

// Whole-text, case-sensitive comparisons only: a line that merely looks like
// a zone line ("Zone=01", "Zone=1 ") must fall back to Greenwich.
int ZoneCodeFromLine(const QString& zoneLine) {
    int code = 0;
    for (const ZoneChoice& choice : ZoneChoices) {
        if (zoneLine == latin1View(choice.zoneLine))
            code = choice.code;
    }
    return code;
}

std::optional<QString> LabelForCode(int code) {
    for (const ZoneChoice& choice : ZoneChoices) {
        if (choice.code == code)
            return QString(latin1View(choice.label));
    }
    return std::nullopt;
}

std::optional<ZoneChoice> ChoiceForLabel(const QString& label) {
    for (const ZoneChoice& choice : ZoneChoices) {
        if (label == latin1View(choice.label))
            return choice;
    }
    return std::nullopt;
}

QStringList zoneLabels() {
    QStringList labels;
    for (const ZoneChoice& choice : ZoneChoices)
        labels.append(QString(latin1View(choice.label)));
    return labels;
}
