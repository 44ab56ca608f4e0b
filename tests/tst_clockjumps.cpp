// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// The computer's clock does not only run forward five seconds at a time: a
// laptop resumes hours later, the user sets the clock back, the day turns, a
// daylight-saving change repeats an hour. Whatever the jump, both rows show the
// right hour and minutes one tick later, also under an open dialog.
#include "app/appstate.h"
#include "app/zonari.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "testprogram.h"

namespace {

// One tick at a time text, and what both rows show after it. Zone code 0 (the
// default file): London shows the local hour, New York City five hours less.
struct Step {
    QString text;
    QString london;
    QString newYork;
    QString minutes;
};

} // namespace

Q_DECLARE_METATYPE(Step)

namespace {

// The real program from the default settings file, on a clock whose text the
// test sets.
struct Program : TestProgram {
    explicit Program(const QString& startText) : TestProgram(startText) { Main(); }

    QTimer* timer1() { return zonari->window().findChild<QTimer*>(QStringLiteral("Timer1")); }

    // Both rows as one text, so a failure shows the whole window at once.
    QString rows() {
        return QStringLiteral("%1 %2%3 | %4 %5%6")
            .arg(label("city1"), label("lblTid1"), label("lblTid3"), label("city2"),
                 label("lblTid2"), label("lblTid4"));
    }
};

QString expectedRows(const Step& step) {
    return QStringLiteral("London %1%2 | New York City %3%4")
        .arg(step.london, step.minutes, step.newYork, step.minutes);
}

} // namespace

class TstClockJumps : public QObject {
    Q_OBJECT

private slots:
    void rowsAreRightOneTickAfterAJump_data();
    void rowsAreRightOneTickAfterAJump();
    void jumpUnderAnOpenDialog_data();
    void jumpUnderAnOpenDialog();
};

void TstClockJumps::rowsAreRightOneTickAfterAJump_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("resumed an hour and a half later")
        << "13:58:00"
        << QList<Step>{{"13:58:05", "13", "8", ":58"}, {"15:31:40", "15", "10", ":31"}};
    QTest::newRow("resumed at the same minute three hours on")
        << "10:20:00"
        << QList<Step>{{"13:20:05", "13", "8", ":20"}, {"13:20:10", "13", "8", ":20"}};
    QTest::newRow("resumed next morning, one-digit hour")
        << "22:10:00" << QList<Step>{{"7:45:10", "7", "2", ":45"}, {"7:45:15", "7", "2", ":45"}};
    QTest::newRow("resumed next morning, leading zero")
        << "22:10:00" << QList<Step>{{"07:45:10", "7", "2", ":45"}};
    QTest::newRow("clock set back five hours")
        << "16:45:00"
        << QList<Step>{{"11:15:00", "11", "6", ":15"}, {"11:15:05", "11", "6", ":15"}};
    QTest::newRow("clock set back onto a full hour")
        << "16:45:00"
        << QList<Step>{{"12:00:00", "12", "7", ":00"}, {"12:01:00", "12", "7", ":01"}};
    QTest::newRow("clock set back over midnight")
        << "0:00:10"
        << QList<Step>{{"23:59:50", "23", "18", ":59"}, {"23:59:55", "23", "18", ":59"}};

    QTest::newRow("midnight, one-digit hour") << "23:59:55"
                                              << QList<Step>{{"0:00:00", "0", "19", ":00"},
                                                             {"0:00:05", "0", "19", ":00"},
                                                             {"0:01:00", "0", "19", ":01"}};
    QTest::newRow("midnight, leading zeros") << "23:59:55"
                                             << QList<Step>{{"00:00:00", "0", "19", ":00"},
                                                            {"00:00:05", "0", "19", ":00"},
                                                            {"00:01:00", "0", "19", ":01"}};
    QTest::newRow("midnight, full stops")
        << "23.59.58" << QList<Step>{{"0.00.03", "0", "19", ".00"}};

    // The computer's clock goes back for winter: its hour 2 comes twice and
    // the program, which knows no daylight saving, simply shows it twice.
    QTest::newRow("repeated hour, leading zeros")
        << "02:59:55"
        << QList<Step>{{"02:00:00", "2", "21", ":00"}, {"02:00:05", "2", "21", ":00"},
                       {"02:30:00", "2", "21", ":30"}, {"02:59:55", "2", "21", ":59"},
                       {"03:00:00", "3", "22", ":00"}, {"03:00:05", "3", "22", ":00"}};
    QTest::newRow("repeated hour, one-digit hour") << "2:59:55"
                                                   << QList<Step>{{"2:00:00", "2", "21", ":00"},
                                                                  {"2:00:05", "2", "21", ":00"},
                                                                  {"2:59:55", "2", "21", ":59"},
                                                                  {"3:00:00", "3", "22", ":00"}};
    QTest::newRow("repeated hour, 12-hour") << "1:59:58 AM"
                                            << QList<Step>{{"1:00:03 AM", "1", "8", ":00"},
                                                           {"1:59:58 AM", "1", "8", ":59"},
                                                           {"2:00:03 AM", "2", "9", ":00"}};

    // In 12-hour texts the rows wrap by 12, and twelve shows as 00.
    QTest::newRow("12-hour, resumed after midnight")
        << "11:40:00 PM"
        << QList<Step>{{"2:15:00 AM", "2", "9", ":15"}, {"2:15:05 AM", "2", "9", ":15"}};
    QTest::newRow("12-hour, clock set back")
        << "3:10:00 PM" << QList<Step>{{"10:50:00 AM", "10", "5", ":50"}};
    QTest::newRow("12-hour, resumed at noon")
        << "9:30:00 AM"
        << QList<Step>{{"12:05:00 PM", "00", "7", ":05"}, {"1:05:00 PM", "1", "8", ":05"}};
    QTest::newRow("12-hour, leading zeros")
        << "08:15:00 AM" << QList<Step>{{"03:45:00 PM", "3", "10", ":45"}};
}

void TstClockJumps::rowsAreRightOneTickAfterAJump() {
    QFETCH(QString, start);
    QFETCH(QList<Step>, steps);
    Program p(start);

    for (const Step& step : steps) {
        p.now = step.text;
        p.zonari->tick().tick();
        // Hours and minutes agree with the clock at once, not at the next full hour.
        QCOMPARE(p.rows(), expectedRows(step));
        QCOMPARE(p.state.cycleState, 0);
    }
}

void TstClockJumps::jumpUnderAnOpenDialog_data() {
    QTest::addColumn<QByteArray>("opener");
    QTest::newRow("city picker") << QByteArray("mnu2");
    QTest::newRow("settings dialog") << QByteArray("mnu9");
    QTest::newRow("About box") << QByteArray("mnu6");
}

// The real Timer1 runs fast; each jump is read back after exactly one of its
// ticks, while the opener still waits in the dialog's modal loop.
void TstClockJumps::jumpUnderAnOpenDialog() {
    QFETCH(QByteArray, opener);
    Program p(QStringLiteral("14:05:09"));
    QTimer* timer = p.timer1();
    QVERIFY(timer);
    timer->setInterval(20);

    const QList<Step> jumps{{"17:42:30", "17", "12", ":42"}, {"9:10:00", "9", "4", ":10"}};
    QStringList seen;
    whenModal([&](QWidget* dialog) {
        QSignalSpy ticks(timer, &QTimer::timeout);
        for (const Step& jump : jumps) {
            p.now = jump.text;
            ticks.clear();
            if (!ticks.wait(5000)) // a guard against a stopped timer, not a timing check
                break;
            seen << p.rows();
        }
        dialog->close(); // the frame's close control puts away every dialog alike
    });
    p.entry(opener.constData())->trigger();

    QStringList expected;
    for (const Step& jump : jumps)
        expected << expectedRows(jump);
    QCOMPARE(seen, expected);
    QCOMPARE(p.rows(), expected.last());
}

QTEST_MAIN(TstClockJumps)
#include "tst_clockjumps.moc"
