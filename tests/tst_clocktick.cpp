// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/clocktick.h"
#include "engine/clockengine.h"
#include "tests/recordingdisplay.h"

#include <QTest>

#include <array>

namespace {

// London and New York City in the rows, zone code 0, a clock whose text the
// test sets, and both rows computed from that text as start-up leaves them.
struct TickFixture {
    AppState state;
    RecordingDisplay window;
    QString now;
    // While this list is empty, repeated reads return the same text. The constructor relies on
    // that, because it computes both rows before a test can fill the list.
    QStringList later; // texts the clock moves on to, one a read
    int reads = 0;
    // The lambda captures this, so a copied or moved fixture would still read the original's
    // clock. Engine and tick are initialized from the members above them, which makes the
    // declaration order matter.
    TimeSource source = [this] {
        ++reads;
        const QString text = now;
        // The move happens after the text was taken, so a read returns the old time and the next
        // read gets the new one. With now at 14:00:04 and 15:00:09 first in the list, the first
        // read gives 14:00:04 and the second 15:00:09.
        if (!later.isEmpty())
            now = later.takeFirst();
        return TimeSample{text, LocaleClock{}};
    };
    ClockEngine engine{state, window, source};
    ClockTick tick{state, engine, window};

    // Cities go in before the computation because the hours depend on them. The write counters are
    // zeroed last, so that a test counts label writes from its own ticks and not those made here.
    explicit TickFixture(const QString& startText) : now(startText) {
        window.setCities(QStringLiteral("London"), QStringLiteral("New York City"));
        engine.RecomputeBoth();
        window.hourWrites = 0;
        window.minutesWrites = 0;
    }

    // Runs one tick at the given time; true when it recomputed the hours.
    bool tickAt(const QString& text) {
        now = text;
        // The result comes from comparing the write count around the tick, not the hour text. A
        // recomputation that lands on the same hour is therefore still noticed, which the
        // minute-zero test needs.
        const int before = window.hourWrites;
        tick.tick();
        return window.hourWrites != before;
    }
};

} // namespace

class TstClockTick : public QObject {
    Q_OBJECT

private slots:
    void findsMinutesAndFullHour_data();
    void findsMinutesAndFullHour();
    void equalMinutesWriteNoLabel();
    void everyTickOfMinuteZeroRecomputes();
    void hourChangeRecomputes_data();
    void hourChangeRecomputes();
    void minimizedCaptionAlternates();
    void captionCarriesRecomputedHour();
    void recomputingTickReadsTheClockOnce();
    void normalWindowKeepsCaptionAndToggle_data();
    void normalWindowKeepsCaptionAndToggle();
};

void TstClockTick::findsMinutesAndFullHour_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("recomputes");

    QTest::newRow("two-digit hour") << "14:05:09"
                                    << ":05" << false;
    QTest::newRow("one-digit hour") << "9:05:09"
                                    << ":05" << false;
    QTest::newRow("12-hour, two-digit hour") << "10:05:09 PM"
                                             << ":05" << false;
    QTest::newRow("leading zero") << "09:05:09"
                                  << ":05" << false;
    QTest::newRow("12-hour, leading zero") << "02:05:09 PM"
                                           << ":05" << false;
    QTest::newRow("24-hour, one-digit 1") << "1:05:09"
                                          << ":05" << false;
    // The zeros here are seconds. A search for 00 anywhere in the text would wrongly take this for
    // a full hour.
    QTest::newRow("minute one, second zero") << "14:01:00"
                                             << ":01" << false;
    // The separator belongs to the minutes text, so a clock written with full stops gives .00 and
    // not :00.
    QTest::newRow("full stops, full hour") << "14.00.03"
                                           << ".00" << true;
    QTest::newRow("colons, full hour") << "14:00:03"
                                       << ":00" << true;
    QTest::newRow("12-hour, full hour") << "9:00:30 PM"
                                        << ":00" << true;
    QTest::newRow("24-hour one-digit 2, full hour") << "2:00:07"
                                                    << ":00" << true;
    QTest::newRow("12-hour 11, full hour") << "11:00:07 AM"
                                           << ":00" << true;
    // A text without an hour yields empty minutes, which still replace what the labels showed, and
    // it must not count as a full hour.
    QTest::newRow("no hour in the text") << "--"
                                         << "" << false;
}

// The rows were computed from the same text, so only minute 00 can recompute.
void TstClockTick::findsMinutesAndFullHour() {
    QFETCH(QString, text);
    QFETCH(QString, minutes);
    QFETCH(bool, recomputes);

    TickFixture f(text);
    // No row of the table expects :99, so the tick has to see a change and write the labels.
    // Without this the minutes would already match from the fixture's own computation, and the
    // checks below would pass even if the tick did nothing.
    f.state.minutesText = QStringLiteral(":99");
    QCOMPARE(f.tickAt(text), recomputes);
    QCOMPARE(f.state.minutesText, minutes);
    QCOMPARE(f.window.rows[0].minutes, minutes);
    QCOMPARE(f.window.rows[1].minutes, minutes);
}

void TstClockTick::equalMinutesWriteNoLabel() {
    TickFixture f(QStringLiteral("14:04:59"));
    // The fixture's computation has already stored the minutes, so the first tick below is a real
    // change from :04 to :05.
    QCOMPARE(f.state.minutesText, QStringLiteral(":04"));

    f.tickAt(QStringLiteral("14:05:09"));
    // Two writes are one for each row. The count must stay at two after the next tick, whose
    // minutes are again :05.
    QCOMPARE(f.window.minutesWrites, 2);
    QCOMPARE(f.window.rows[0].minutes, QStringLiteral(":05"));
    QCOMPARE(f.window.rows[1].minutes, QStringLiteral(":05"));

    f.tickAt(QStringLiteral("14:05:14"));
    QCOMPARE(f.window.minutesWrites, 2);
}

// About twelve ticks fall in the first minute; each of them recomputes.
void TstClockTick::everyTickOfMinuteZeroRecomputes() {
    TickFixture f(QStringLiteral("14:00:00"));
    QVERIFY(f.tickAt(QStringLiteral("14:00:04")));
    QVERIFY(f.tickAt(QStringLiteral("14:00:09")));
    // The hour is still 14 and the minute has left 00, so neither reason to recompute remains.
    QVERIFY(!f.tickAt(QStringLiteral("14:01:04")));
}

// Each target time has a minute other than 00, so the recomputation can come only from the changed
// hour and not from the full-hour rule.
void TstClockTick::hourChangeRecomputes_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("londonHour");
    QTest::addColumn<QString>("newYorkHour");

    // Zone code 0: London is the local hour, New York City five hours behind.
    QTest::newRow("suspended across the full hour") << "13:58:00"
                                                    << "14:30:00"
                                                    << "14"
                                                    << "9";
    QTest::newRow("clock set back an hour") << "14:30:00"
                                            << "13:10:00"
                                            << "13"
                                            << "8";
    // Hour 0 less five wraps to 19 on the previous day, and the leading zero of 00 is dropped in
    // the row.
    QTest::newRow("past midnight, leading zero") << "23:59:58"
                                                 << "00:01:03"
                                                 << "0"
                                                 << "19";
    QTest::newRow("suspended across midnight") << "23:40:00"
                                               << "0:20:00"
                                               << "0"
                                               << "19";
    // In a 12-hour text twelve wraps to 00 for London, while New York City gets 12 less 5, which
    // is 7.
    QTest::newRow("12-hour, across noon") << "11:58:00 AM"
                                          << "12:30:00 PM"
                                          << "00"
                                          << "7";
}

void TstClockTick::hourChangeRecomputes() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, londonHour);
    QFETCH(QString, newYorkHour);

    TickFixture f(before);
    QVERIFY(f.tickAt(after));
    QCOMPARE(f.window.rows[0].hour, londonHour);
    QCOMPARE(f.window.rows[1].hour, newYorkHour);
    QCOMPARE(f.state.cycleState, 0);

    // Once the rows are on the new hour, the next tick leaves them alone.
    QVERIFY(!f.tickAt(after.left(6) + QStringLiteral("05") + after.mid(8)));
}

// A toggle of 0 puts New York City in the caption and turns it to 1; a toggle of 1 puts London
// there and turns it back to 0. The caption changes on each minimized tick, also when the minutes
// stay the same, as between 14:05:09 and 14:05:14.
void TstClockTick::minimizedCaptionAlternates() {
    TickFixture f(QStringLiteral("14:05:09"));
    f.window.minimized = true;

    f.tickAt(QStringLiteral("14:05:09"));
    QCOMPARE(f.window.caption, QStringLiteral("New York City 9:05"));
    QCOMPARE(f.state.captionToggle, 1);
    f.tickAt(QStringLiteral("14:05:14"));
    QCOMPARE(f.window.caption, QStringLiteral("London 14:05"));
    QCOMPARE(f.state.captionToggle, 0);
    f.tickAt(QStringLiteral("14:06:19"));
    QCOMPARE(f.window.caption, QStringLiteral("New York City 9:06"));
    QCOMPARE(f.state.captionToggle, 1);

    // Restored and minimized again, the turn goes on where it stopped.
    f.window.minimized = false;
    // This tick runs with the window restored and must leave the toggle at 1, which is why London
    // comes next.
    f.tickAt(QStringLiteral("14:06:24"));
    f.window.minimized = true;
    f.tickAt(QStringLiteral("14:06:29"));
    QCOMPARE(f.window.caption, QStringLiteral("London 14:06"));
}

// The caption has to be built after the hours are recomputed. Built earlier in the same tick, it
// would pair the old hour 13 with the new minutes.
void TstClockTick::captionCarriesRecomputedHour() {
    TickFixture f(QStringLiteral("13:59:59"));
    f.window.minimized = true;
    f.state.captionToggle = 1;
    f.tickAt(QStringLiteral("14:00:04"));
    QCOMPARE(f.window.caption, QStringLiteral("London 14:00"));
}

// The full hour passes while a tick recomputes: the minutes and both rows
// still come from the one reading the tick began with.
void TstClockTick::recomputingTickReadsTheClockOnce() {
    TickFixture f(QStringLiteral("13:59:59"));
    f.window.writes.clear();
    // The fixture's own computation has already read the clock, so the count starts again here.
    f.reads = 0;
    f.now = QStringLiteral("14:00:04");
    // These later texts expose a second read. If each row read the clock for itself during the
    // tick, the hours would come from 15:00:09 and 16:00:14 and show 15 and 11 instead of 14 and
    // 9.
    f.later = {QStringLiteral("15:00:09"), QStringLiteral("16:00:14")};
    f.tick.tick();
    QCOMPARE(f.reads, 1);
    QCOMPARE(f.window.rows[0].hour, QStringLiteral("14"));
    QCOMPARE(f.window.rows[1].hour, QStringLiteral("9"));
    QCOMPARE(f.window.rows[1].minutes, QStringLiteral(":00"));
    // Both rows also record the local hour they were computed from, and it must be the same 14 for
    // the two.
    QCOMPARE(f.state.rowLocalHour[0], 14);
    QCOMPARE(f.state.rowLocalHour[1], 14);

    // Outside a tick each computation reads the clock afresh.
    f.engine.RecomputeBoth();
    // One read came from the tick and two from this call, one for each row.
    QCOMPARE(f.reads, 3);
}

void TstClockTick::normalWindowKeepsCaptionAndToggle_data() {
    QTest::addColumn<int>("toggle");
    QTest::newRow("slot 2 next") << 0;
    QTest::newRow("slot 1 next") << 1;
}

// The two ticks cover both paths: 14:00:09 recomputes at minute 00, and 14:06:09 merely changes
// the minutes. Neither may touch the caption or use up a turn of the toggle.
void TstClockTick::normalWindowKeepsCaptionAndToggle() {
    QFETCH(int, toggle);
    TickFixture f(QStringLiteral("14:05:09"));
    f.state.captionToggle = toggle;
    f.window.caption = QStringLiteral("Zonari");

    f.tickAt(QStringLiteral("14:00:09"));
    f.tickAt(QStringLiteral("14:06:09"));
    QCOMPARE(f.window.caption, QStringLiteral("Zonari"));
    QCOMPARE(f.state.captionToggle, toggle);
}

// A core application is enough here, because the recording display takes the place of a real
// window.
QTEST_GUILESS_MAIN(TstClockTick)
#include "tst_clocktick.moc"
