// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/clockengine.h"
#include "tests/recordingdisplay.h"

#include <QTest>

namespace {

// The four writes of one row, in the order the engine makes them.
QStringList rowWrites(int slot, const QString& hour, const QString& minutes, const QString& city) {
    // Each string has to match what RecordingDisplay records, character for character. Slot 1 with
    // "8", ":05" and "Paris" gives "hour 1 8", "minutes 1 :05", "city 1 Paris" and "menu 1 Change
    // Paris"; an empty value leaves a trailing space.
    const QString n = QString::number(slot);
    return {"hour " + n + " " + hour, "minutes " + n + " " + minutes, "city " + n + " " + city,
            "menu " + n + " Change " + city};
}

// A clock whose text the test sets, counting how often it is read.
struct FakeClock {
    QStringList texts{"14:05:09"}; // read in turn; the last one stays
    int reads = 0;

    // The lambda holds a pointer to this object, so the clock must stay alive and in place while
    // the engine uses it. In return a test can replace texts or reset reads after the engine was
    // built.
    TimeSource source() {
        return [this] {
            // The index stops at the last text: with two texts, three reads use 0, 1 and 1. texts
            // must therefore never be empty. After a test swaps in a single text, it is used
            // whatever reads has reached.
            const QString text = texts.at(qMin<qsizetype>(reads, texts.size() - 1));
            ++reads;
            return TimeSample{text, {}};
        };
    }
};

// Zone code 1 makes the text's hour the reference hour.
struct Fixture {
    Fixture() { state.zoneCode = 1; }

    AppState state;
    RecordingDisplay display;
    FakeClock clock;
    // Declared last because members are initialised in declaration order, and the engine is built
    // from the three above.
    ClockEngine engine{state, display, clock.source()};

    // Sets the slot and city in the state first, since ComputeCity() takes no arguments.
    void compute(int slot, const QString& city) {
        state.targetSlot = slot;
        state.currentCity = city;
        engine.ComputeCity();
    }
};

} // namespace

// The tests drive a ClockEngine either through Fixture::compute() for one row or through
// RecomputeBoth() for two, then check the recorded writes and what is left in AppState. The two
// can differ: a row may show "--" while cityHour keeps an earlier value.
class TstClockEngine : public QObject {
    Q_OBJECT

private slots:
    void wrapsCityHour_data();
    void wrapsCityHour();
    void unknownCityShowsNoHour_data();
    void unknownCityShowsNoHour();
    void textWithoutHour_data();
    void textWithoutHour();
    void slotTwoLeavesSlotOneAlone();
    void otherTargetSlotWritesNothing_data();
    void otherTargetSlotWritesNothing();
    void recomputeBothRunsRowOneThenTwo();
    void recomputeBothFromCycleState_data();
    void recomputeBothFromCycleState();
    void eachComputationReadsTheTime();
};

// R in the titles is the text's hour + 1 - zoneCode, and the city's offset is added to it. An hour
// of 23 with zone code -9 gives R = 33.
void TstClockEngine::wrapsCityHour_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zoneCode");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("hour");

    // 24-hour clock: the text's hour with zone code 1 is the reference hour.
    QTest::newRow("24h R=14 New York City") << "14:05:09" << 1 << "New York City"
                                            << "8";
    // 3 - 6 = -3, and adding 24 gives 21.
    QTest::newRow("24h R=3 New York City wraps up") << "3:05:09" << 1 << "New York City"
                                                    << "21";
    // 23 + 1 = 24 is shown as "00", whereas a sum of exactly 0, as in the next row, is shown as
    // "0".
    QTest::newRow("24h R=23 Athens shows 00") << "23:05:09" << 1 << "Athens"
                                              << "00";
    QTest::newRow("24h R=0 Stockholm single digit") << "0:05:09" << 1 << "Stockholm"
                                                    << "0";
    // 33 + 11 = 44, less 24 is 20.
    QTest::newRow("24h R=33 Auckland wraps down") << "23:05:09" << -9 << "Auckland"
                                                  << "20";
    // -1 - 11 = -12, plus 24 is 12.
    QTest::newRow("24h R=-1 Honolulu wraps to 12") << "0:05:09" << 2 << "Honolulu"
                                                   << "12";
    QTest::newRow("24h R=20 Brasilia") << "20:05:09" << 1 << "Brasilia"
                                       << "16";
    QTest::newRow("24h R=28 Brasilia shows 00") << "23:05:09" << -4 << "Brasilia"
                                                << "00";
    QTest::newRow("24h Sapporo like Tokyo") << "14:05:09" << 1 << "Sapporo"
                                            << "22";
    QTest::newRow("24h Tokyo") << "14:05:09" << 1 << "Tokyo"
                               << "22";
    QTest::newRow("24h leading zero") << "09:05:09" << 1 << "London"
                                      << "8";

    // 12-hour clock.
    QTest::newRow("12h R=15 London wraps to 2") << "9:05:09 PM" << -5 << "London"
                                                << "2";
    QTest::newRow("12h R=5 New York City wraps to 11") << "5:05:09 AM" << 1 << "New York City"
                                                       << "11";
    // 12 + 0 = 12 becomes "00", the counterpart of 24 on the 24-hour clock.
    QTest::newRow("12h R=12 Stockholm shows 00") << "12:05:09 PM" << 1 << "Stockholm"
                                                 << "00";
    // 19 + 11 = 30 has to lose 12 twice to reach 6.
    QTest::newRow("12h R=19 Auckland wraps twice") << "9:05:09 PM" << -9 << "Auckland"
                                                   << "6";
    QTest::newRow("12h R=0 Honolulu wraps to 1") << "1:05:09 AM" << 2 << "Honolulu"
                                                 << "1";
}

void TstClockEngine::wrapsCityHour() {
    QFETCH(QString, text);
    QFETCH(int, zoneCode);
    QFETCH(QString, city);
    QFETCH(QString, hour);

    Fixture f;
    f.clock.texts = {text};
    f.state.zoneCode = zoneCode;
    f.compute(1, city);

    // Compares the complete list, so a missing, extra or reordered write fails too.
    QCOMPARE(f.display.writes, rowWrites(1, hour, ":05", city));
    QCOMPARE(f.state.cityHour, hour);
    QCOMPARE(f.state.minutesText, ":05");
}

void TstClockEngine::unknownCityShowsNoHour_data() {
    QTest::addColumn<QString>("city");
    QTest::newRow("name in no entry") << "Atlantis";
    QTest::newRow("other letter case") << "london";
    // The name must reach both the city and the menu write with its single ampersand, not doubled
    // or removed.
    QTest::newRow("ampersand kept plain") << "Rock & Roll";
    QTest::newRow("empty name") << "";
}

void TstClockEngine::unknownCityShowsNoHour() {
    QFETCH(QString, city);

    Fixture f;
    f.compute(1, city);
    QCOMPARE(f.display.writes, rowWrites(1, "--", ":05", city));
    QCOMPARE(f.state.cityHour, QString());

    // After a known city the hour of that city stays in cityHour, but the
    // unknown row does not show it.
    f.compute(1, "London");
    f.display.writes.clear();
    // At 15:06 London would be at 14, so the 13 expected below can only be the value kept from the
    // previous computation.
    f.clock.texts = {"15:06:00"};
    f.compute(2, city);
    QCOMPARE(f.display.writes, rowWrites(2, "--", ":06", city));
    QCOMPARE(f.state.cityHour, "13");
    QCOMPARE(f.state.minutesText, ":06");
    // The row's local hour is stored even though its city is unknown.
    QCOMPARE(f.state.rowLocalHour[1], 15);
}

void TstClockEngine::textWithoutHour_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << "";
    QTest::newRow("no digits") << "noon";
    // Digits alone are not enough: without minutes the text counts as having no hour.
    QTest::newRow("hour without minutes") << "14";
}

void TstClockEngine::textWithoutHour() {
    QFETCH(QString, text);

    Fixture f;
    // Fills the state with real values first; otherwise the checks below could not tell a cleared
    // field from one never set.
    f.compute(1, "London");
    QCOMPARE(f.state.rowLocalHour[0], 14);
    f.display.writes.clear();

    f.clock.texts = {text};
    f.compute(1, "London");
    QCOMPARE(f.display.writes, rowWrites(1, "--", "", "London"));
    QCOMPARE(f.state.minutesText, QString());
    // The minutes text and the row's local hour are cleared, but cityHour keeps 13 from the first
    // computation.
    QCOMPARE(f.state.cityHour, "13");
    QCOMPARE(f.state.rowLocalHour[0], std::nullopt);
}

void TstClockEngine::slotTwoLeavesSlotOneAlone() {
    Fixture f;
    f.compute(2, "Tokyo");
    QCOMPARE(f.display.writes, rowWrites(2, "22", ":05", "Tokyo"));
    // rowLocalHour is indexed by slot - 1, so slot 2 fills index 1 and leaves index 0 empty.
    QCOMPARE(f.state.rowLocalHour[0], std::nullopt);
    QCOMPARE(f.state.rowLocalHour[1], 14);
}

void TstClockEngine::otherTargetSlotWritesNothing_data() {
    QTest::addColumn<int>("slot");
    QTest::newRow("zero, never set") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("negative") << -1;
}

void TstClockEngine::otherTargetSlotWritesNothing() {
    QFETCH(int, slot);
    Fixture f;
    f.compute(slot, "London");
    QVERIFY(f.display.writes.isEmpty());
    QCOMPARE(f.state.rowLocalHour[0], std::nullopt);
    QCOMPARE(f.state.rowLocalHour[1], std::nullopt);
    // The computation itself still runs.
    QCOMPARE(f.state.minutesText, ":05");
    QCOMPARE(f.state.cityHour, "13");
}

void TstClockEngine::recomputeBothRunsRowOneThenTwo() {
    Fixture f;
    f.display.rows[0].city = "London";
    f.display.rows[1].city = "New York City";
    const QStringList expected =
        rowWrites(1, "13", ":05", "London") + rowWrites(2, "8", ":05", "New York City");

    // The second pass shows that the first left cycleState at 0. Slot and city stay at row two's
    // values afterwards.
    for (int call = 1; call <= 2; ++call) {
        f.display.writes.clear();
        f.engine.RecomputeBoth();
        QCOMPARE(f.display.writes, expected);
        QCOMPARE(f.state.cycleState, 0);
        QCOMPARE(f.state.targetSlot, 2);
        QCOMPARE(f.state.currentCity, "New York City");
    }
}

// cycleState decides where RecomputeBoth() enters the sequence: 0 runs both rows, 1 only the
// second, 2 neither. In each case it ends at 0.
void TstClockEngine::recomputeBothFromCycleState_data() {
    QTest::addColumn<int>("startState");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("at rest: both rows")
        << 0 << rowWrites(1, "13", ":05", "London") + rowWrites(2, "8", ":05", "New York City");
    QTest::newRow("inside, after row 1: row 2 only")
        << 1 << rowWrites(2, "8", ":05", "New York City");
    QTest::newRow("inside, after row 2: no row") << 2 << QStringList();
}

void TstClockEngine::recomputeBothFromCycleState() {
    QFETCH(int, startState);
    QFETCH(QStringList, writes);
    Fixture f;
    f.display.rows[0].city = "London";
    f.display.rows[1].city = "New York City";
    f.state.cycleState = startState;
    f.engine.RecomputeBoth();
    QCOMPARE(f.display.writes, writes);
    QCOMPARE(f.state.cycleState, 0);
}

void TstClockEngine::eachComputationReadsTheTime() {
    Fixture f;
    f.display.rows[0].city = "London";
    f.display.rows[1].city = "Paris";
    // The full hour passes between the two rows.
    f.clock.texts = {"13:59:59", "14:00:00"};
    // One reading shared by both rows would give Paris 13 and ":59". With a reading each, London
    // gets 13 - 1 = 12 from the first text and Paris 14 + 0 = 14 from the second.
    f.engine.RecomputeBoth();
    QCOMPARE(f.clock.reads, 2);
    QCOMPARE(f.display.writes,
             rowWrites(1, "12", ":59", "London") + rowWrites(2, "14", ":00", "Paris"));
    // minutesText is shared and holds the last row's value, while the local hours are kept per
    // row.
    QCOMPARE(f.state.minutesText, ":00");
    QCOMPARE(f.state.rowLocalHour[0], 13);
    QCOMPARE(f.state.rowLocalHour[1], 14);

    f.clock.texts = {"15:10:00"};
    // Restarts the count so that the next check covers this one computation.
    f.clock.reads = 0;
    f.compute(1, "London");
    QCOMPARE(f.clock.reads, 1);
    QCOMPARE(f.state.cityHour, "14");
    QCOMPARE(f.state.rowLocalHour[0], 15);
}

QTEST_GUILESS_MAIN(TstClockEngine)
#include "tst_clockengine.moc"
