// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// The dialogs as the main window opens them: modal, created once and reused,
// discarded by their frame's close control, and the clock ticking under them.
#include "app/appstate.h"
#include "app/zonari.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "testprogram.h"

namespace {

// The program started and shown, its clock at 14:05:09.
struct Program : TestProgram {
    // The tests send keys through the native window handle, which exists once the window is shown,
    // so the constructor waits until it is exposed.
    Program() {
        Main();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
};

// Searches the dialog's whole widget tree and returns null when no push button has that name.
QPushButton* button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TstDialogs : public QObject {
    Q_OBJECT

private slots:
    void mainWindowTakesNoInputWhileADialogIsOpen_data();
    void mainWindowTakesNoInputWhileADialogIsOpen();
    void clockTicksUnderAnOpenDialog();
    void dialogsAreReusedUntilTheirFrameClosesThem_data();
    void dialogsAreReusedUntilTheirFrameClosesThem();
    void cityChosenWithTheKeyboardReachesTheRow();
    void settingsOkAppliesAndSavesTheZone();
    void helpStartsEachTime();
};

void TstDialogs::mainWindowTakesNoInputWhileADialogIsOpen_data() {
    QTest::addColumn<QByteArray>("opener");
    QTest::newRow("city picker") << QByteArray("mnu2");
    QTest::newRow("settings dialog") << QByteArray("mnu9");
    QTest::newRow("About box") << QByteArray("mnu6");
}

// The callback is handed to whenModal before the entry is triggered, because trigger does not
// return until the dialog is put away. The other tests here keep the same order.
void TstDialogs::mainWindowTakesNoInputWhileADialogIsOpen() {
    QFETCH(QByteArray, opener);
    Program p;
    // Taken before the dialog opens, so a shortcut that slipped through and saved a setting would
    // show as a difference.
    const QByteArray fileBefore = p.settingsFile();
    QWidget* opened = nullptr;
    QWidget* activeAfterKeys = nullptr;
    whenModal([&](QWidget* dialog) {
        opened = dialog;
        // Keys sent to the main window through the window system, as a user's
        // would be: none of its shortcuts may act under the dialog.
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
            QTest::keyClick(p.window().windowHandle(), key);
        QTest::keyClick(p.window().windowHandle(), Qt::Key_F, Qt::AltModifier);
        // Had a key opened another dialog, that one would now be the active modal widget instead
        // of the one under test.
        activeAfterKeys = QApplication::activeModalWidget();
        // The callback receives a plain QWidget, so the dialog's accept slot is called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    p.entry(opener.constData())->trigger();

    // Stays null if no dialog came up, which would otherwise let the checks below pass without
    // testing anything.
    QVERIFY(opened);
    QCOMPARE(activeAfterKeys, opened);
    QCOMPARE(p.helpStarts, 0);
    QCOMPARE(p.settingsFile(), fileBefore);
}

void TstDialogs::clockTicksUnderAnOpenDialog() {
    Program p;
    auto* timer = p.window().findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    timer->setInterval(20); // the real timer, only faster
    QString minutesSeen;
    whenModal([&](QWidget* dialog) {
        p.now = QStringLiteral("15:00:02"); // a new hour comes while the About box is open
        // The retrying comparison runs the event loop while it waits, which lets the timer fire
        // under the dialog.
        QTRY_COMPARE(p.label("lblTid3"), QStringLiteral(":00"));
        QTRY_COMPARE(p.label("lblTid1"), QStringLiteral("15"));
        // Read while the dialog is still open and compared after it has closed. A callback that
        // ended early leaves the text empty, so the comparison fails.
        minutesSeen = p.label("lblTid4");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    p.entry("mnu6")->trigger();
    QCOMPARE(minutesSeen, QStringLiteral(":00"));
    QCOMPARE(p.label("lblTid2"), QStringLiteral("10"));
}

void TstDialogs::dialogsAreReusedUntilTheirFrameClosesThem_data() {
    QTest::addColumn<QByteArray>("opener");
    QTest::newRow("city picker") << QByteArray("mnu3");
    QTest::newRow("settings dialog") << QByteArray("mnu9");
    QTest::newRow("About box") << QByteArray("mnu6");
}

// Three openings in a row: the first is accepted, which hides the dialog but keeps it; the second
// must show the same object and closes it by its frame, which destroys it; the third must get a
// new one.
void TstDialogs::dialogsAreReusedUntilTheirFrameClosesThem() {
    QFETCH(QByteArray, opener);
    Program p;
    QAction* entry = p.entry(opener.constData());

    // A QPointer turns null when its widget is destroyed, so it can tell a hidden dialog from a
    // discarded one.
    QPointer<QWidget> first;
    QPoint movedTo;
    whenModal([&](QWidget* dialog) {
        first = dialog;
        // The offset takes the dialog away from where it was first placed, so its position later
        // shows whether it was kept or made anew.
        movedTo = dialog->pos() + QPoint(37, 23);
        dialog->move(movedTo);
        QMetaObject::invokeMethod(dialog, "accept"); // as its own button does
    });
    entry->trigger();
    QVERIFY(first);
    QVERIFY(!first->isVisible());

    bool reused = false;
    QPoint secondAt;
    whenModal([&](QWidget* dialog) {
        reused = dialog == first;
        secondAt = dialog->pos();
        dialog->close(); // the frame's close control
    });
    entry->trigger();
    QVERIFY(reused);
    QCOMPARE(secondAt, movedTo);
    QVERIFY(!first); // discarded

    QPointer<QWidget> third;
    QPoint thirdAt;
    whenModal([&](QWidget* dialog) {
        third = dialog;
        thirdAt = dialog->pos();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    entry->trigger();
    QVERIFY(third);
    // Position is the evidence here, since a new dialog may be allocated at the address of the
    // destroyed one.
    QVERIFY(thirdAt != movedTo); // created and centred afresh
}

void TstDialogs::cityChosenWithTheKeyboardReachesTheRow() {
    Program p;
    p.window().activateWindow();
    // The F4 shortcut acts only in an active window, so the key must wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(&p.window()));
    whenModal([&](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstBox"));
        list->setFocus();
        // The same list serves both steps: typing picks the region, Return moves on to its cities,
        // and typing then picks the city.
        QTest::keyClicks(list, QStringLiteral("Asia"));
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClicks(list, QStringLiteral("Tokyo"));
        QTest::keyClick(list, Qt::Key_Return); // proceeds once and puts the picker away
    });
    QTest::keyClick(p.window().windowHandle(), Qt::Key_F4);
    QCOMPARE(p.label("city2"), QStringLiteral("Tokyo"));
    // Local time is 14 in zone 0 and Tokyo is nine hours ahead, which makes 23.
    QCOMPARE(p.label("lblTid2"), QStringLiteral("23"));
    QCOMPARE(p.entry("mnu3")->text(), QStringLiteral("Change Tokyo"));
    // F4 changes the second row, and the first must keep its city.
    QCOMPARE(p.label("city1"), QStringLiteral("London"));
}

void TstDialogs::settingsOkAppliesAndSavesTheZone() {
    Program p;
    whenModal([&](QWidget* dialog) {
        auto* zones = dialog->findChild<QComboBox*>(QStringLiteral("cmbTimezone"));
        zones->setCurrentText(QStringLiteral("Eastern Time (GMT -5.00)"));
        QTest::mouseClick(button(dialog, "frmOk"), Qt::LeftButton);
    });
    p.entry("mnu9")->trigger();
    QCOMPARE(p.state.zoneCode, -5);
    // The local hour 14 now counts as Eastern time, so London is 14 plus 5, or 19, and New York
    // City shows the local 14 itself.
    QCOMPARE(p.label("lblTid1"), QStringLiteral("19"));
    QCOMPARE(p.label("lblTid2"), QStringLiteral("14"));
    QCOMPARE(p.settingsFile(), fileWith("Zone=-5", "London", "New York City", "12h", " "));
}

void TstDialogs::helpStartsEachTime() {
    Program p;
    p.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.window()));
    QTest::keyClick(p.window().windowHandle(), Qt::Key_F1);
    p.entry("mnu5")->trigger();
    // One start comes from the F1 key and one from the menu entry.
    QCOMPARE(p.helpStarts, 2);
}

// Real widgets and dialogs are shown, so these tests need a full application and a window system
// platform.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
