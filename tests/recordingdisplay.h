// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// The main window as the clock engine and the tick see it, standing in for
// the real one: it keeps what was last written into each row, every write
// in order, and the caption, so that a test can read all of it back.
#include "app/clockwindow.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <array>

// One row's four display items.
struct RecordedRow {
    QString hour, minutes, city, menu;
    bool operator==(const RecordedRow&) const = default;
};

inline char* toString(const RecordedRow& row) {
    return QTest::toString(
        QStringLiteral("%1|%2|%3|%4").arg(row.hour, row.minutes, row.city, row.menu));
}

class RecordingDisplay : public ClockWindow {
public:
    std::array<RecordedRow, 2> rows;
    QStringList writes; // "hour 1 14", "menu 2 Change Tokyo", ... in order
    int hourWrites = 0;
    int minutesWrites = 0;
    int cityWrites = 0; // one for every ComputeCity that wrote a row
    QString caption = QStringLiteral("Zonari");
    bool minimized = false;

    // The city labels that RecomputeBoth reads back, set without a write.
    void setCities(const QString& city1, const QString& city2) {
        rows[0].city = city1;
        rows[1].city = city2;
    }

    void setHourText(int slot, const QString& text) override {
        record("hour", slot, text, &RecordedRow::hour);
        ++hourWrites;
    }
    void setMinutesText(int slot, const QString& text) override {
        record("minutes", slot, text, &RecordedRow::minutes);
        ++minutesWrites;
    }
    void setCityText(int slot, const QString& text) override {
        record("city", slot, text, &RecordedRow::city);
        ++cityWrites;
    }
    void setMenuCaption(int slot, const QString& text) override {
        record("menu", slot, text, &RecordedRow::menu);
    }
    QString cityText(int slot) const override { return row(slot).city; }
    QString hourText(int slot) const override { return row(slot).hour; }
    QString minutesLabelText(int slot) const override { return row(slot).minutes; }
    bool isMinimizedNow() const override { return minimized; }
    void setCaption(const QString& text) override { caption = text; }

private:
    const RecordedRow& row(int slot) const { return rows.at(static_cast<std::size_t>(slot - 1)); }
    void record(const char* item, int slot, const QString& text, QString RecordedRow::*field) {
        rows.at(static_cast<std::size_t>(slot - 1)).*field = text;
        writes << QStringLiteral("%1 %2 %3").arg(QLatin1String(item)).arg(slot).arg(text);
    }
};
