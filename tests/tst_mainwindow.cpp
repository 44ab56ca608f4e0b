// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "app/zonari.h"
#include "tests/fixtures.h"
#include "ui/helpcommand.h"
#include "ui/iconart.h"
#include "ui/mainwindow.h"
#include "ui/twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <memory>
#include <optional>
#include <utility>

#include "testprogram.h"

namespace {

// The program started in a folder of its own, with the clock at a fixed time
// and, when given, a settings file written there first.
struct Started : TestProgram {
    // Main() runs inside the constructor, so a test that holds a Started sees what start-up left
    // behind. The clock text, settings and help launcher must therefore be handed in here; setting
    // them later would come after start-up.
    explicit Started(const QString& timeText = QStringLiteral("14:05:09"),
                     const QByteArray& settings = {},
                     std::optional<HelpLauncher> desktop = std::nullopt)
        : TestProgram(timeText, settings, std::move(desktop)) {
        Main();
    }
    QLabel* label(const char* name) { return labelNamed(name); }
    // The main window active, so that keys reach it as a user's would.
    bool activate() {
        // activateWindow() only asks the window system, which may grant it later, so the wait is
        // needed. It returns false on a timeout, which is why callers wrap activate() in QVERIFY.
        window().activateWindow();
        return QTest::qWaitForWindowActive(&window());
    }
};

// The entries that open a dialog wait until it is put away: put it away as
// soon as it shows, so the request under test returns. The watch ends with the test.
std::unique_ptr<QTimer> putAwayDialogWhenShown() {
    // The caller must keep the returned pointer in a named local: a discarded result would destroy
    // the timer at once and leave the dialog waiting for an answer.
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        // With no modal widget up, the cast yields null and the tick does nothing, so the timer
        // can be started well before the dialog exists.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    // The timer repeats because the dialog opens inside the call under test. The dialog's own
    // event loop then delivers a tick, and accept() lets that call return.
    timer->start(10);
    return timer;
}

// The process's PATH, and no browser named in the environment, for as long
// as it lives: what the real desktop launcher finds then is in the folder alone.
class OnlyOnPath {
public:
    // Saves what is set, clears the three variables, then points PATH at the one folder.
    explicit OnlyOnPath(const QString& folder) {
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
            // A variable that was not set is left out of the list, so the destructor leaves it
            // unset instead of giving it an empty value.
            if (qEnvironmentVariableIsSet(name))
                saved_.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("PATH", QFile::encodeName(folder));
    }
    // Clears the three names first, then puts back the saved ones, so a name that was unset before
    // ends up unset again.
    ~OnlyOnPath() {
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"})
            qunsetenv(name);
        for (const auto& [name, value] : saved_)
            qputenv(name, value);
    }
    // Copying is ruled out because a copy going out of scope would restore the environment while
    // the other object still relies on it.
    OnlyOnPath(const OnlyOnPath&) = delete;
    OnlyOnPath& operator=(const OnlyOnPath&) = delete;

private:
    // The names are pointers to the string literals in the constructor's loop. Those last as long
    // as the program, so the list need not own them.
    QList<std::pair<const char*, QByteArray>> saved_;
};

// One expected menu entry, compared field by field in menusAfterStartup(). A separator has an
// empty caption and no key.
struct EntryRow {
    const char* name;
    const char* caption;
    // 0 means no shortcut; the comparison turns it into an empty QKeySequence.
    int key;
    bool separator;
};

} // namespace

// Qt Test runs these slots in the order declared. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The tests build a window of their own,
// either a bare MainWindow to see what its constructor sets up, or a Started to see the program
// after start-up, so none depends on what another left behind.
class TstMainWindow : public QObject {
    Q_OBJECT

private slots:
    void frameAtCreation();
    void labelsAtCreation_data();
    void labelsAtCreation();
    void rowsAfterStartup();
    void cityLabelsBuildNoTextDocument();
    void menusAfterStartup();
    void outsideTextShowsPlainly();
    void rightToLeftDesktopKeepsEveryWindowLeftToRight();
    void keysReportRequests_data();
    void keysReportRequests();
    void f10OpensTheMenuBar();
    void entriesReportRequests_data();
    void entriesReportRequests();
    void onlyCityLabelsAnswerDoubleClick_data();
    void onlyCityLabelsAnswerDoubleClick();
    void keysOnAFocusedRow_data();
    void keysOnAFocusedRow();
    void helpThatShowsNothingSaysSo_data();
    void helpThatShowsNothingSaysSo();
    void captionOnMinimizeAndRestore_data();
    void captionOnMinimizeAndRestore();
    void captionFollowsStateNotEventsOldState_data();
    void captionFollowsStateNotEventsOldState();
    void exitAndCloseWriteNothing_data();
    void exitAndCloseWriteNothing();
};

// Uses a bare MainWindow, without Main(), so the values checked are those the constructor sets,
// before any city or hour is filled in.
void TstMainWindow::frameAtCreation() {
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("frmTIME"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Zonari"));
    // The icon built into the program is the artwork as drawn, at each size.
    for (int size : {16, 32, 48, 64})
        QCOMPARE(window.windowIcon()
                     .pixmap(QSize(size, size))
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 appIconImage(size));
    QCOMPARE(window.font().pointSizeF(), 8.25);
    QVERIFY(window.font().bold());

    // 4695 by 1290 twips of client area under the menu bar, and no resizing.
    QCOMPARE(window.centralWidget()->size(), QSize(313, 86));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), window.minimumSize());
    // 86 is the client area alone, 1290 twips at 15 to the pixel. The menu bar has to add to the
    // window's height, not take from that area.
    QVERIFY(window.height() > 86);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // centredPosition() is given sizes only, so its result is an offset within the screen. The
    // screen's top left is added because a primary screen need not start at 0,0.
    QCOMPARE(window.pos(), screen.topLeft() + centredPosition(screen.size(), window.size()));

    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5000);
    // The five-second timer is already running in a window that start-up has not touched.
    QVERIFY(timer->isActive());

    // These are the captions before start-up; menusAfterStartup() expects the same two entries to
    // name the cities.
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnu2"))->text(), QStringLiteral("mnuAlt2"));
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnu3"))->text(), QStringLiteral("mnuAlt3"));
}

// The row names are the labels' object names, and the test finds its label by them, so renaming a
// row changes which label is checked.
void TstMainWindow::labelsAtCreation_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<Qt::Alignment>("horizontal");
    QTest::addColumn<QString>("text");

    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    QTest::newRow("city1") << QRect(8, 16, 233, 17) << 8.25 << left << "stad #1";
    // The hour box is right-aligned and ends at 256 + 25 = 281, while the left-aligned minutes box
    // starts at 280. An hour "14" and minutes ":05" thus read as one "14:05". The text here is a
    // single blank, unlike the empty text of the other time labels.
    QTest::newRow("lblTid1") << QRect(256, 16, 25, 17) << 9.75 << right << " ";
    QTest::newRow("lblTid3") << QRect(280, 16, 25, 17) << 9.75 << left << "";
    QTest::newRow("city2") << QRect(8, 48, 233, 17) << 8.25 << left << "stad #2";
    QTest::newRow("lblTid2") << QRect(256, 48, 25, 17) << 9.75 << right << "";
    QTest::newRow("lblTid4") << QRect(280, 48, 25, 17) << 9.75 << left << "";
}

void TstMainWindow::labelsAtCreation() {
    QFETCH(QRect, geometry);
    QFETCH(qreal, pointSize);
    QFETCH(Qt::Alignment, horizontal);
    QFETCH(QString, text);

    MainWindow window;
    auto* label = window.findChild<QLabel*>(QLatin1String(QTest::currentDataTag()));
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->font().pointSizeF(), pointSize);
    QVERIFY(label->font().bold());
    // alignment() holds the vertical flags as well, so they are masked off before the comparison.
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
    // With Qt's default format, a text that looks like markup would be drawn as rich text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), text);
}

// With the clock at 14:05:09 and the default cities, London shows 14 and New York City five hours
// less, 9, without a leading zero. The minutes label carries the separator, ":05". The title stays
// plain because the window is not minimized.
void TstMainWindow::rowsAfterStartup() {
    Started f;
    QCOMPARE(f.label("city1")->text(), QStringLiteral("London"));
    QCOMPARE(f.label("lblTid1")->text(), QStringLiteral("14"));
    QCOMPARE(f.label("lblTid3")->text(), QStringLiteral(":05"));
    QCOMPARE(f.label("city2")->text(), QStringLiteral("New York City"));
    QCOMPARE(f.label("lblTid2")->text(), QStringLiteral("9"));
    QCOMPARE(f.label("lblTid4")->text(), QStringLiteral(":05"));
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Zonari"));
}

// A label that takes the focus gets a whole text document from Qt (6.4 and
// 6.8) as it is polished, given text or focused, unless the city label keeps
// it from it; the rows then cost start-up several million instructions more.
void TstMainWindow::cityLabelsBuildNoTextDocument() {
    Started f;
    // The window has to be shown and active: that polishes the labels and gives the first one the
    // focus, two of the occasions on which Qt could build the document.
    f.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(QApplication::focusWidget(), f.label("city1"));
    // New text is set while a city label has the focus, and the Tab below then moves the focus to
    // the other one, so the remaining occasions are covered too.
    f.window().setCityText(1, QStringLiteral("Tokyo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.label("city2"));
    for (const char* name : {"city1", "city2"}) {
        // Shows that the labels still take the focus. Otherwise the check below could pass merely
        // because they no longer did.
        QVERIFY(f.label(name)->focusPolicy() & Qt::TabFocus);
        QVERIFY2(f.label(name)->findChildren<QTextDocument*>().isEmpty(), name);
    }
}

void TstMainWindow::menusAfterStartup() {
    Started f;
    const QList<QAction*> bar = f.window().menuBar()->actions();
    // A failed QCOMPARE leaves the function, so this count also guards the bar.at() calls in the
    // loop. The count of entries in each menu does the same for shown.at().
    QCOMPARE(bar.size(), 3);
    const std::array<std::pair<const char*, const char*>, 3> menus{{
        {"mnuM1", "&File"},
        {"mnuM2", "&Options"},
        {"mnuM3", "&Help"},
    }};
    // The outer index matches that of menus above: entries[1] belongs to "&Options". The order
    // inside a menu counts, separators included.
    const std::array<std::vector<EntryRow>, 3> entries{{
        {{"mnu1", "&Exit", 0, false}},
        {{"mnu2", "Change London", Qt::Key_F3, false},
         {"mnu3", "Change New York City", Qt::Key_F4, false},
         {"mnuStrech0", "", 0, true},
         {"mnu9", "&Settings", Qt::Key_F5, false}},
        {{"mnu5", "&Contents", Qt::Key_F1, false},
         {"mnuStrech99", "", 0, true},
         {"mnu6", "About &Zonari", 0, false}},
    }};
    for (std::size_t m = 0; m < menus.size(); ++m) {
        QMenu* menu = bar.at(qsizetype(m))->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QLatin1String(menus[m].first));
        QCOMPARE(menu->title(), QLatin1String(menus[m].second));
        const QList<QAction*> shown = menu->actions();
        QCOMPARE(shown.size(), qsizetype(entries[m].size()));
        for (std::size_t e = 0; e < entries[m].size(); ++e) {
            const EntryRow& want = entries[m][e];
            const QAction* have = shown.at(qsizetype(e));
            QCOMPARE(have->objectName(), QLatin1String(want.name));
            QCOMPARE(have->isSeparator(), want.separator);
            QCOMPARE(have->text(), QLatin1String(want.caption));
            QCOMPARE(have->shortcut(), want.key ? QKeySequence(want.key) : QKeySequence());
        }
    }
}

// A city's name is shown as written: no access key in the menu, no marker in
// the caption, no markup in the label.
void TstMainWindow::outsideTextShowsPlainly() {
    // The first name holds three things Qt would interpret: "[*]", its marker for a modified
    // window, "&", which sets an access key, and "<b>" markup. The second holds a tab, which in a
    // menu text starts the shortcut column.
    Started f(QStringLiteral("14:05:09"),
              settingsWithCities("[*] Rock & <b>Roll</b>", "Tokyo\tJapan"));
    QCOMPARE(f.label("city1")->text(), QStringLiteral("[*] Rock & <b>Roll</b>"));
    QCOMPARE(f.label("city1")->textFormat(), Qt::PlainText);
    // The doubled "&&" is drawn as one "&". In the entry below, the tab has become a space, while
    // the label keeps it.
    QCOMPARE(f.entry("mnu2")->text(), QStringLiteral("Change [*] Rock && <b>Roll</b>"));
    QCOMPARE(f.entry("mnu3")->text(), QStringLiteral("Change Tokyo Japan"));
    QCOMPARE(f.label("city2")->text(), QStringLiteral("Tokyo\tJapan"));

    f.window().showMinimized();
    // The title is read from the native window because Qt resolves "[*]" on the way there;
    // windowTitle() would return the text as it was set. windowHandle() is null until the window
    // has been created, which showMinimized() has done by now.
    QCOMPARE(f.window().windowHandle()->title(), QStringLiteral("[*] Rock & <b>Roll</b> --:05"));
}

// The signals differ in their parameters, so they are kept as SIGNAL() strings to fit one column.
// A targetSlot of 0 means that the request leaves the slot alone.
void TstMainWindow::keysReportRequests_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("targetSlot");

    QTest::newRow("F3 picks row 1")
        << int(Qt::Key_F3) << QByteArray(SIGNAL(cityPickRequested(int))) << 1;
    QTest::newRow("F4 picks row 2")
        << int(Qt::Key_F4) << QByteArray(SIGNAL(cityPickRequested(int))) << 2;
    QTest::newRow("F5 opens settings")
        << int(Qt::Key_F5) << QByteArray(SIGNAL(settingsRequested())) << 0;
    QTest::newRow("F1 starts help") << int(Qt::Key_F1) << QByteArray(SIGNAL(helpRequested())) << 0;
}

void TstMainWindow::keysReportRequests() {
    QFETCH(int, key);
    QFETCH(QByteArray, request);
    QFETCH(int, targetSlot);

    Started f;
    QVERIFY(f.activate());
    f.state.targetSlot = 0; // start-up's recompute left it at 2
    // The spy must exist before the key is sent. If the signature matched no signal, the spy would
    // stay empty and the count below would fail.
    QSignalSpy spy(&f.window(), request.constData());
    // Must be running before the key is sent, since keyClick() does not return while a dialog
    // opened by it is waiting.
    const auto closer = putAwayDialogWhenShown();
    QTest::keyClick(&f.window(), Qt::Key(key));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(f.state.targetSlot, targetSlot);
}

void TstMainWindow::f10OpensTheMenuBar() {
    Started f;
    QVERIFY(f.activate());
    QTest::keyClick(&f.window(), Qt::Key_F10);
    auto* file = f.window().findChild<QMenu*>(QStringLiteral("mnuM1"));
    // Compared with a retry because the menu may open only once further events are handled. The
    // next key goes to the popup itself, which holds the keyboard while it is open.
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    // Along the bar to the next menu, as in any menu bar.
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(),
                 f.window().findChild<QMenu*>(QStringLiteral("mnuM2")));
    // A menu left open would keep the input to itself. The comparison above has shown that there
    // is a popup, so the pointer is not null.
    QApplication::activePopupWidget()->close();
}

// The row names are the entries' object names, which the test passes to entry().
void TstMainWindow::entriesReportRequests_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("targetSlot");

    QTest::newRow("mnu2") << QByteArray(SIGNAL(cityPickRequested(int))) << 1;
    QTest::newRow("mnu3") << QByteArray(SIGNAL(cityPickRequested(int))) << 2;
    QTest::newRow("mnu9") << QByteArray(SIGNAL(settingsRequested())) << 0;
    QTest::newRow("mnu5") << QByteArray(SIGNAL(helpRequested())) << 0;
    QTest::newRow("mnu6") << QByteArray(SIGNAL(aboutRequested())) << 0;
    QTest::newRow("mnu1") << QByteArray(SIGNAL(exitRequested())) << 0;
}

// Triggers the action directly, so the window need not be active. This also reaches About and
// Exit, which have no shortcut and so no row in keysReportRequests_data().
void TstMainWindow::entriesReportRequests() {
    QFETCH(QByteArray, request);
    QFETCH(int, targetSlot);

    Started f;
    f.state.targetSlot = 0;
    QSignalSpy spy(&f.window(), request.constData());
    const auto closer = putAwayDialogWhenShown();
    f.entry(QTest::currentDataTag())->trigger();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(f.state.targetSlot, targetSlot);
}

void TstMainWindow::onlyCityLabelsAnswerDoubleClick_data() {
    QTest::addColumn<int>("targetSlot");
    QTest::newRow("city1") << 1;
    QTest::newRow("city2") << 2;
    QTest::newRow("lblTid1") << 0;
    QTest::newRow("lblTid2") << 0;
    QTest::newRow("lblTid3") << 0;
    QTest::newRow("lblTid4") << 0;
}

// The slot is set to 0 first because start-up leaves it at 2. For a time label, both no signal and
// an untouched 0 are expected.
void TstMainWindow::onlyCityLabelsAnswerDoubleClick() {
    QFETCH(int, targetSlot);

    Started f;
    f.state.targetSlot = 0;
    QSignalSpy picks(&f.window(), &MainWindow::cityPickRequested);
    const auto closer = putAwayDialogWhenShown();
    QTest::mouseDClick(f.label(QTest::currentDataTag()), Qt::LeftButton);
    QCOMPARE(picks.size(), targetSlot ? 1 : 0);
    QCOMPARE(f.state.targetSlot, targetSlot);
}

void TstMainWindow::keysOnAFocusedRow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pressedHere"); // else only the key's release reaches the row
    QTest::addColumn<int>("targetSlot");   // 0: the picker does not open

    QTest::newRow("Enter on the first row") << "city1" << int(Qt::Key_Return) << 0 << true << 1;
    // The keypad's Enter is a key code of its own and arrives with KeypadModifier set, so a row
    // cannot simply refuse any key with a modifier, though it must refuse Ctrl+Enter.
    QTest::newRow("keypad Enter on the second row")
        << "city2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 2;
    QTest::newRow("space bar on the first row") << "city1" << int(Qt::Key_Space) << 0 << true << 1;
    QTest::newRow("space bar on the second row") << "city2" << int(Qt::Key_Space) << 0 << true << 2;
    QTest::newRow("Ctrl+Enter does nothing")
        << "city1" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
    QTest::newRow("a letter does nothing") << "city2" << int(Qt::Key_A) << 0 << true << 0;
    // The Enter that chose a city in the picker comes up after the focus
    // is back on a row: it must not open the picker again.
    QTest::newRow("an Enter pressed elsewhere does nothing")
        << "city1" << int(Qt::Key_Return) << 0 << false << 0;
}

// A focused row answers Enter and the space bar as it answers a double-click.
void TstMainWindow::keysOnAFocusedRow() {
    QFETCH(QString, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pressedHere);
    QFETCH(int, targetSlot);

    Started f;
    QVERIFY(f.activate());
    QLabel* city = f.label(qPrintable(row));
    city->setFocus(Qt::TabFocusReason);
    // hasFocus() is true only in the active window, which is why activate() comes first.
    QVERIFY(city->hasFocus());
    f.state.targetSlot = 0;
    QSignalSpy picks(&f.window(), &MainWindow::cityPickRequested);
    const auto closer = putAwayDialogWhenShown();
    if (pressedHere)
        QTest::keyClick(city, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::keyRelease(city, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(picks.size(), targetSlot ? 1 : 0);
    QCOMPARE(f.state.targetSlot, targetSlot);
    // The dialog has been put away by now, so a non-null picker() tells that it was opened, not
    // that it is visible.
    QCOMPARE(f.zonari->picker() != nullptr, targetSlot != 0);
}

void TstMainWindow::helpThatShowsNothingSaysSo_data() {
    QTest::addColumn<QByteArray>("opener"); // xdg-open's lines; empty for no xdg-open
    QTest::newRow("xdg-open finds no program") << QByteArray("exit 3");
    QTest::newRow("no xdg-open, no browser") << QByteArray();
}

// F1 on a desktop where nothing opens the help page: a message says so and
// names the page, as text to copy.
void TstMainWindow::helpThatShowsNothingSaysSo() {
    QFETCH(QByteArray, opener);

    // Declared before the changed PATH and the program, and so destroyed last: the program goes
    // first, then PATH is restored, then the folder is removed.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (!opener.isEmpty())
        QVERIFY(!writeOpener(bin.path(), opener).isEmpty());
    const OnlyOnPath path(bin.path());
    const QString page = QDir::toNativeSeparators(findHelpPage(programFolder()));
    // With an empty path, the check on the end of the message would pass without the page being
    // named.
    QVERIFY(!page.isEmpty());

    // Hands in the real desktop launcher, so that F1 depends on what the folder on PATH holds: a
    // script that exits with 3, or nothing.
    Started f({QStringLiteral("14:05:09")}, {}, systemHelpLauncher());
    QVERIFY(f.activate());
    QTest::keyClick(&f.window(), Qt::Key_F1);
    // The QPointer turns null when the box is deleted, which the end of the test waits for.
    QPointer<QMessageBox> message;
    // The lookup is repeated for up to five seconds, since the message can come only after the
    // attempt to open the page has failed.
    QTRY_VERIFY_WITH_TIMEOUT(
        (message = f.window().findChild<QMessageBox*>(QStringLiteral("msgHelpNotShown"))) &&
            message->isVisible(),
        5000);
    QCOMPARE(QApplication::activeModalWidget(), message.data());
    QVERIFY2(message->text().endsWith(QStringLiteral("\n\n") + page), qPrintable(message->text()));
    // This is the object name Qt gives the text label inside a QMessageBox. The label is checked
    // itself because the format and selection flags have to be in force where the text is drawn.
    auto* text = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    QCOMPARE(text->text(), message->text());
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    message->button(QMessageBox::Ok)->click();
    // The box may be deleted only in a later pass of the event loop, hence the retry.
    QTRY_VERIFY(message.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The caption takes the separator from the clock's text, so "14.05.09" gives "14.05", and it drops
// the seconds and any designator, so "2:05:09 PM" gives "2:05".
void TstMainWindow::captionOnMinimizeAndRestore_data() {
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("minimizedCaption");

    QTest::newRow("24-hour, colon") << "14:05:09"
                                    << "London 14:05";
    QTest::newRow("24-hour, full stop") << "14.05.09"
                                        << "London 14.05";
    QTest::newRow("12-hour, no designator") << "2:05:09 PM"
                                            << "London 2:05";
}

void TstMainWindow::captionOnMinimizeAndRestore() {
    QFETCH(QString, timeText);
    QFETCH(QString, minimizedCaption);

    Started f(timeText);
    f.window().showMinimized();
    QCOMPARE(f.window().windowTitle(), minimizedCaption);
    f.window().showNormal();
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Zonari"));
    // The second round shows that restoring leaves the window able to set its minimized caption
    // again.
    f.window().showMinimized();
    QCOMPARE(f.window().windowTitle(), minimizedCaption);
}

// Swallows the window's state-change events while it lives.
class StateChangeEater : public QObject {
public:
    explicit StateChangeEater(QWidget& window) : window_(window) {
        window_.installEventFilter(this);
    }
    ~StateChangeEater() override { window_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning true stops the event before the window sees it; other events pass. Qt has
        // already stored the new state by then, so the window is in it without having been told.
        return event->type() == QEvent::WindowStateChange;
    }

private:
    QWidget& window_;
};

void TstMainWindow::captionFollowsStateNotEventsOldState_data() {
    QTest::addColumn<bool>("startMinimized");
    QTest::addColumn<QString>("caption");

    QTest::newRow("minimized, then restored") << true << "Zonari";
    QTest::newRow("restored, then minimized") << false << "London 14:05";
}

// A minimize and a restore in quick succession reach the window from Qt's
// X11 platform as two events that both carry the state before the first as
// their old state: the second reads as no change at all. The caption
// follows the state the window is in.
void TstMainWindow::captionFollowsStateNotEventsOldState() {
    QFETCH(bool, startMinimized);
    QFETCH(QString, caption);

    Started f;
    if (startMinimized)
        f.window().showMinimized();
    const Qt::WindowStates before = f.window().windowState();
    {
        // The inner block ends the eater's life before the stale event is sent; otherwise that
        // event would be swallowed as well.
        StateChangeEater eater(f.window());
        f.window().setWindowState(startMinimized ? Qt::WindowNoState : Qt::WindowMinimized);
    }
    // The event gives the current state as the old one, so code comparing the two sees no change.
    // In the first row the caption would then stay "London 14:05" instead of going back to
    // "Zonari".
    QWindowStateChangeEvent stale(f.window().windowState());
    QCoreApplication::sendEvent(&f.window(), &stale);
    // Makes sure that the state really changed, so the caption check below is about a real
    // transition.
    QVERIFY(f.window().windowState() != before);
    QCOMPARE(f.window().windowTitle(), caption);
}

void TstMainWindow::exitAndCloseWriteNothing_data() {
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("File > Exit") << false;
    QTest::newRow("closing the window") << true;
}

void TstMainWindow::exitAndCloseWriteNothing() {
    QFETCH(bool, byClosing);

    Started f;
    // Start-up leaves the settings file in the working folder. With it removed, anything written
    // on the way out shows up as an entry in the folder, which must be empty at the end.
    QVERIFY(QFile::remove(QStringLiteral("ZONARI.INI")));
    QSignalSpy exits(&f.window(), &MainWindow::exitRequested);
    if (byClosing)
        QVERIFY(f.window().close());
    else
        f.entry("mnu1")->trigger();
    // Both ways out must report the exit exactly once, so closing the window may not add a second
    // request.
    QCOMPARE(exits.size(), 1);
    QVERIFY(QDir(f.folder.path()).isEmpty());
}

// Every window, its menus and the drop-down's list included, keeps the
// drawn left-to-right layout under a right-to-left desktop (-reverse).
void TstMainWindow::rightToLeftDesktopKeepsEveryWindowLeftToRight() {
    // The direction belongs to the whole application and is set before the program starts, so its
    // windows are built under it. The guard puts it back even when a check returns early, so that
    // later tests do not inherit it.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    Started f;
    // Offenders are collected by class and object name and compared at the end, because a QCOMPARE
    // inside the lambda would only leave the lambda. A failure thus names the widgets at fault.
    QStringList mirrored;
    const auto check = [&mirrored](QWidget* window) {
        for (QWidget* widget : QList<QWidget*>{window} + window->findChildren<QWidget*>()) {
            if (widget->isRightToLeft())
                mirrored << QStringLiteral("%1 %2").arg(
                    QLatin1String(widget->metaObject()->className()), widget->objectName());
        }
    };
    check(&f.window());
    // 3840 twips are 256 pixels, the x of this label in labelsAtCreation_data(). A mirrored layout
    // would move it.
    QCOMPARE(f.label("lblTid1")->x(), px(3840));

    QMap<QString, int> previousPageLeft;
    for (const char* opener : {"mnu2", "mnu9", "mnu6"}) {
        // The steps must be set up before the trigger below, which returns only once the dialog is
        // done. That is also why the lambda may capture locals by reference.
        whenModal([&](QWidget* dialog) {
            check(dialog);
            for (QComboBox* list : dialog->findChildren<QComboBox*>())
                check(list->view()->window());
            // A dialog without this button adds nothing to the map.
            if (auto* previous = dialog->findChild<QPushButton*>(QStringLiteral("cmdPreviousPage")))
                previousPageLeft[dialog->objectName()] = previous->x();
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
        f.entry(opener)->trigger();
    }
    QCOMPARE(mirrored, QStringList());
    // If the dialog was never met, value() gives 0, which differs from the expected 120 / 15 = 8
    // pixels, so the check cannot pass by default.
    QCOMPARE(previousPageLeft.value(QStringLiteral("frmGuide")), px(120));
}

// Supplies a main() that creates the QApplication the widgets need. The .moc file is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
