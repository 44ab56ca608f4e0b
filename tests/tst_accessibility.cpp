// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/zonari.h"
#include "ui/aboutbox.h"
#include "ui/citypicker.h"
#include "ui/mainwindow.h"
#include "ui/settingsdialog.h"
#include "ui/timelabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <tuple>
#include <utility>

#include "focuscontrast.h"
#include "scaledruns.h"
#include "testprogram.h"

// What a screen reader is told about Zonari's windows, asked the way it asks:
// through each widget's accessible interface.

namespace {

// Starts the whole program for each test and compares the names, roles and states its widgets
// report with readings written out here. make() supplies the window under test: the main window
// belongs to the running program, while the picker, settings and About windows are built
// separately and kept in dialog_. The tests that use make() empty dialog_ as their last step,
// before the local Started with its state and engine goes out of scope. The others work on the
// main window, moving the clock text, ticking by hand or picking a city before they read.
QAccessibleInterface* interface(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    // qFatal() ends the whole test program, so callers can use the result without checking it for
    // null.
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

QString name(QObject* object) {
    return interface(object)->text(QAccessible::Name);
}

QString description(QObject* object) {
    return interface(object)->text(QAccessible::Description);
}

// Zonari started in a folder of its own with the clock at a time the test
// sets, the settings file written there first.
struct Started : TestProgram {
    // The base class writes the settings file and builds the program before this body runs Main(),
    // so the cities are in place at start-up and a test never calls Main() itself.
    explicit Started(const QByteArray& settings = settingsWithCities("London", "New York City"))
        : TestProgram(QStringLiteral("14:05:09"), settings) {
        Main();
    }

    // Searches the main window only and gives null when no widget there has the name. Controls of
    // the other windows are looked up from the window that make() returns.
    QWidget* control(const char* name) { return window().findChild<QWidget*>(QLatin1String(name)); }

    // Through the Options menu and the picker, as a user picks a city.
    void pickCity(int slot, const QString& region, const QString& city) {
        // Queued before the menu entry is triggered, because trigger() does not come back until
        // the picker has closed. The timer fires inside the picker's own event loop and works it
        // from there.
        QTimer::singleShot(0, &window(), [this, region, city] {
            CityPicker* picker = zonari->picker();
            auto* list = picker->findChild<QListWidget*>(QStringLiteral("lstBox"));
            // Two passes over the same list: "Asia" is chosen and proceeded from, which fills the
            // list with cities, then "Tokyo", which finishes the picker. The items are searched
            // again in each pass because the list has changed in between.
            for (const QString& text : {region, city}) {
                const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
                if (found.size() == 1)
                    list->setCurrentItem(found.first());
                picker->ProceedFromList();
            }
            if (picker->isVisible())
                picker->done(QDialog::Rejected); // let a failing test go on
        });
        // Slot 1 is changed by mnu2 and slot 2 by mnu3, so the entry's number is one higher than
        // the slot's.
        window().findChild<QAction*>(slot == 1 ? "mnu2" : "mnu3")->trigger();
    }
};

// The controls a screen reader should find named: Zonari's own, not the
// pieces Qt builds them from ("qt_" names), not the rules, which only divide
// the window, and not what is kept from it as saying nothing new.
bool shouldBeNamed(const QWidget& widget) {
    const QString name = widget.objectName();
    // The time labels have to be ruled out before the types are tested below, or they would be
    // demanded a name that rowsReadCityAndTime() requires to be empty.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
        qobject_cast<const TimeLabel*>(&widget))
        return false;
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QGroupBox*>(&widget) ||
           qobject_cast<const QMenu*>(&widget);
}

// Counts the times a control takes the keyboard focus, each of which Qt
// tells a screen reader of.
class FocusCount : public QObject {
public:
    explicit FocusCount(QWidget& control) { control.installEventFilter(this); }
    int take() { return std::exchange(count_, 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    int count_ = 0;
};

enum class Window { Main, Picker, Settings, About };

// What happens between start-up and the reading of the rows in rowsReadCityAndTime().
enum class Step { None, TickNewMinute, TickFullHour, PickCity };

} // namespace

// Lets both enums be columns of test data. The macro specializes a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Step)

class TstAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyWindowAndControlIsNamed_data();
    void everyWindowAndControlIsNamed();
    void controlsReadAs_data();
    void controlsReadAs();
    void menusAndEntriesReadTheirCaptions();
    void entriesTellTheirKeys_data();
    void entriesTellTheirKeys();
    void rowsReadCityAndTime_data();
    void rowsReadCityAndTime();
    void rowsAreReachedByTab();
    void focusedRowIsMarkedFromTheStart_data();
    void focusedRowIsMarkedFromTheStart();
    void rowMarkIsWholeAtEveryScale_data();
    void rowMarkIsWholeAtEveryScale();
    void minimizedWindowReadsItsCaption();
    void pickerNamesFollowItsPages();
    void zoneIsReadWithoutARepeatedName();
    void applicationReadsItsName();
    void menusByKeyboardAreHeardAsEntries();

private:
    // The window under test, made as its opener makes it.
    QWidget* make(Started& run, Window window);
    // Owns the window that make() built, and stays empty when the main window is under test. It is
    // a member, so it outlives a test's local Started unless it is reset first.
    std::unique_ptr<QWidget> dialog_;
};

// The dialogs get no parent, which leaves dialog_ as their sole owner; a second call replaces the
// one before. They are opened with show(), which returns at once, so the test can go on reading
// without the timer that pickCity() needs.
QWidget* TstAccessibility::make(Started& run, Window window) {
    AppState& state = run.state;
    ClockEngine& engine = run.zonari->engine();
    switch (window) {
    case Window::Main:
        return &run.window();
    case Window::Picker:
        dialog_ = std::make_unique<CityPicker>(state, engine);
        break;
    case Window::Settings:
        dialog_ = std::make_unique<SettingsDialog>(state, engine, nullptr);
        break;
    case Window::About:
        dialog_ = std::make_unique<AboutBox>(nullptr);
        break;
    }
    dialog_->show();
    return dialog_.get();
}

void TstAccessibility::everyWindowAndControlIsNamed_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("title");
    // The exact number of widgets that shouldBeNamed() accepts. For the About box that is 8: its
    // seven labels, picture included, and the OK button. A control added to a window has to be
    // counted here.
    QTest::addColumn<int>("controls");
    // Labels, buttons, lists, drop-down lists, frames, pictures and menus.
    QTest::newRow("frmTIME") << Window::Main << "Zonari" << 5;
    QTest::newRow("frmGuide") << Window::Picker << "Zonari - Select city" << 7;
    QTest::newRow("frmSettings") << Window::Settings << "Settings" << 10;
    QTest::newRow("frmOM") << Window::About << "About Zonari" << 8;
}

void TstAccessibility::everyWindowAndControlIsNamed() {
    QFETCH(Window, window);
    QFETCH(QString, title);
    QFETCH(int, controls);

    Started run;
    QWidget* shown = make(run, window);
    // The row's tag doubles as the window's expected object name, so the tags cannot be reworded
    // freely.
    QCOMPARE(shown->objectName(), QLatin1String(QTest::currentDataTag()));
    QCOMPARE(name(shown), title);

    int named = 0;
    for (QWidget* control : shown->findChildren<QWidget*>()) {
        if (!shouldBeNamed(*control))
            continue;
        // Trimmed first, so that a name made of blanks does not pass for a name.
        QVERIFY2(!name(control).trimmed().isEmpty(), qPrintable(control->objectName()));
        ++named;
    }
    // Without the count, a control that disappeared or lost its object name would simply be
    // skipped by the loop and go unnoticed.
    QCOMPARE(named, controls);
    dialog_.reset();
}

void TstAccessibility::controlsReadAs_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // The paging buttons show only arrows, so their expected names are words and differ from their
    // captions.
    QTest::newRow("picker <<") << Window::Picker << "cmdPreviousPage"
                               << "Previous page";
    QTest::newRow("picker >>") << Window::Picker << "cmdNextPage"
                               << "Next page";
    QTest::newRow("picker OK, without its access key") << Window::Picker << "cmdOK"
                                                       << "OK";
    QTest::newRow("picker list") << Window::Picker << "lstBox"
                                 << "Regions";
    // With nothing chosen the label has no text to read, and its name falls back to a fixed word.
    // pickerNamesFollowItsPages() meets the same word again after paging.
    QTest::newRow("picker selection, still empty") << Window::Picker << "lblSelected"
                                                   << "Selection";
    QTest::newRow("settings picture") << Window::Settings << "Image1"
                                      << "Zonari";
    // Qt names a drop-down list on Linux by the entry it shows; the frame it
    // stands in gives a screen reader its caption.
    QTest::newRow("settings zone list") << Window::Settings << "cmbTimezone"
                                        << "Greenwich Mean Time";
    QTest::newRow("settings zone frame") << Window::Settings << "frmTimezone"
                                         << "Timezone";
    QTest::newRow("settings frame") << Window::Settings << "frmDefaultCities"
                                    << "Default cities";
    QTest::newRow("About picture") << Window::About << "Image1"
                                   << "Zonari";
}

void TstAccessibility::controlsReadAs() {
    QFETCH(Window, window);
    QFETCH(QString, control);
    QFETCH(QString, name);

    Started run;
    QWidget* shown = make(run, window);
    auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The column variable hides the helper function of the same name, hence the leading colons.
    QCOMPARE(::name(widget), name);
    dialog_.reset();
}

void TstAccessibility::menusAndEntriesReadTheirCaptions() {
    Started run;
    // The first string is the menu's own caption and the rest are its entries in order, an empty
    // one standing for a separator. Help has four strings and so three children, with
    // captions.at(e) belonging to child e - 1. The menus are listed in the order of the bar, as
    // the index m is used for both.
    const QList<std::pair<const char*, QStringList>> menus{
        {"mnuM1", {"File", "Exit"}},
        {"mnuM2", {"Options", "Change London", "Change New York City", "", "Settings"}},
        {"mnuM3", {"Help", "Contents", "", "About Zonari"}},
    };
    QAccessibleInterface* bar = interface(run.window().menuBar());
    QCOMPARE(bar->childCount(), 3);
    for (int m = 0; m < menus.size(); ++m) {
        const auto& [name, captions] = menus.at(m);
        auto* menu = run.window().findChild<QMenu*>(QLatin1String(name));
        QVERIFY(menu);
        // The menu reads its caption both in the bar and when open.
        QCOMPARE(bar->child(m)->text(QAccessible::Name), captions.first());
        QCOMPARE(::name(menu), captions.first());

        QAccessibleInterface* open = interface(menu);
        QCOMPARE(open->childCount(), captions.size() - 1);
        for (int e = 1; e < captions.size(); ++e) {
            QAccessibleInterface* entry = open->child(e - 1);
            if (captions.at(e).isEmpty())
                QCOMPARE(entry->role(), QAccessible::Separator);
            else
                QCOMPARE(entry->text(QAccessible::Name), captions.at(e));
        }
    }

    // The slot entries follow the city they change.
    run.pickCity(2, QStringLiteral("Asia"), QStringLiteral("Tokyo"));
    // Child 1 is the entry of the second row, which read "Change New York City" above. It is asked
    // again after the pick because the caption has to follow the city.
    QCOMPARE(interface(run.window().findChild<QMenu*>(QStringLiteral("mnuM2")))
                 ->child(1)
                 ->text(QAccessible::Name),
             QStringLiteral("Change Tokyo"));
}

void TstAccessibility::entriesTellTheirKeys_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Exit") << "mnuM1" << 0 << "Exit"
                          << "Alt+E;;";
    QTest::newRow("Change London") << "mnuM2" << 0 << "Change London"
                                   << ";;F3";
    QTest::newRow("Change New York City") << "mnuM2" << 1 << "Change New York City"
                                          << ";;F4";
    QTest::newRow("Settings") << "mnuM2" << 3 << "Settings"
                              << "Alt+S;;F5";
    QTest::newRow("Contents") << "mnuM3" << 0 << "Contents"
                              << "Alt+C;;F1";
    QTest::newRow("About Zonari") << "mnuM3" << 2 << "About Zonari"
                                  << "Alt+Z;;";
}

// Each entry's keys as AT-SPI gives them, its access key, its full path and
// its shortcut parted by semicolons: the form Qt's bridge makes of the list,
// and in which a screen reader says the shortcut with the entry.
void TstAccessibility::entriesTellTheirKeys() {
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, keys);
    Started run;
    QAccessibleInterface* entry = interface(run.window().findChild<QMenu*>(menu))->child(index);
    QVERIFY(entry);
    QCOMPARE(entry->text(QAccessible::Name), name);
    QAccessibleActionInterface* actions = entry->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(u';'),
             keys);
}

void TstAccessibility::rowsReadCityAndTime_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("row1");
    QTest::addColumn<QString>("row2");

    // The clock starts at 14:05:09, which London shows unchanged. New York City is five hours
    // behind and reads 9:05, the hour without a leading zero.
    const QByteArray defaults = settingsWithCities("London", "New York City");
    QTest::newRow("after start-up") << defaults << Step::None << "London, 14:05"
                                    << "New York City, 9:05";
    QTest::newRow("a tick in a new minute") << defaults << Step::TickNewMinute << "London, 14:06"
                                            << "New York City, 9:06";
    // The clock is set to 15:00:04, so hour and minutes change in the same tick and both have to
    // reach the reading.
    QTest::newRow("the tick of a full hour") << defaults << Step::TickFullHour << "London, 15:00"
                                             << "New York City, 10:00";
    QTest::newRow("a city picked for row 2") << defaults << Step::PickCity << "London, 14:05"
                                             << "Tokyo, 23:05";
    // A city with no known hour reads dashes in its place but keeps the minutes, and does not
    // disturb the other row: Oslo, an hour ahead, reads 15:05.
    QTest::newRow("a city without an hour")
        << settingsWithCities("Atlantis", "Oslo") << Step::None << "Atlantis, --:05"
        << "Oslo, 15:05";
}

void TstAccessibility::rowsReadCityAndTime() {
    QFETCH(QByteArray, settings);
    QFETCH(Step, step);
    QFETCH(QString, row1);
    QFETCH(QString, row2);

    Started run(settings);
    switch (step) {
    case Step::None:
        break;
    case Step::TickNewMinute:
        // The program's clock reads this text anew each time it is asked, so changing it and
        // ticking once by hand moves the time without waiting for a timer.
        run.now = QStringLiteral("14:06:01");
        run.zonari->tick().tick();
        break;
    case Step::TickFullHour:
        run.now = QStringLiteral("15:00:04");
        run.zonari->tick().tick();
        break;
    case Step::PickCity:
        // No tick follows the pick, so the row has to take on the new city and its time, 23:05 for
        // Tokyo, as part of the pick itself.
        run.pickCity(2, QStringLiteral("Asia"), QStringLiteral("Tokyo"));
        break;
    }

    // City, hour and minutes label of each row. The time labels are numbered by column: 1 and 2
    // are the hours, 3 and 4 the minutes.
    const std::array<std::array<const char*, 3>, 2> rows{{
        {"city1", "lblTid1", "lblTid3"},
        {"city2", "lblTid2", "lblTid4"},
    }};
    const std::array<QString, 2> readings{row1, row2};
    for (std::size_t slot = 0; slot < rows.size(); ++slot) {
        const auto [city, hour, minutes] = rows[slot];
        // The row is read once, whole, from its city label; the time labels
        // are kept from the reader.
        QCOMPARE(name(run.control(city)), readings[slot]);
        // An empty description keeps the reader from adding anything after the name.
        QCOMPARE(description(run.control(city)), QString());
        QVERIFY(!interface(run.control(city))->state().invisible);
        for (const char* time : {hour, minutes}) {
            QCOMPARE(name(run.control(time)), QString());
            QVERIFY(interface(run.control(time))->state().invisible);
        }
    }
}

// Tab goes from row to row, and the focused row is what a reader announces.
void TstAccessibility::rowsAreReachedByTab() {
    Started run;
    run.window().show();
    // Until the window is active there is no focus widget to ask for.
    QVERIFY(QTest::qWaitForWindowActive(&run.window()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), QStringLiteral("city1"));
    QVERIFY(interface(focus)->state().focusable);
    QTest::keyClick(focus, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("city2"));
    QCOMPARE(name(QApplication::focusWidget()), QStringLiteral("New York City, 9:05"));
    // The rows are the only two stops, so Tab on the second goes back to the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("city1"));
}

void TstAccessibility::focusedRowIsMarkedFromTheStart_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light palette") << lightPalette();
    QTest::newRow("qt6ct darker palette") << darkerPalette();
}

// The window opens with the first row focused, and the row shows it before
// any key is pressed, so the first Tab goes where the user expects; the mark
// stands out from the window in a light and a dark palette alike.
void TstAccessibility::focusedRowIsMarkedFromTheStart() {
    QFETCH(QPalette, palette);
    const PaletteInUse inUse(palette);
    Started run;
    run.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&run.window()));

    for (const char* focused : {"city1", "city2"}) {
        QWidget* row = run.control(focused);
        QTRY_COMPARE(QApplication::focusWidget(), row);
        const QImage grab = run.window().grab().toImage();
        const qreal ratio = grab.devicePixelRatio();
        // The window's own colour, where nothing is drawn over it.
        const QColor background =
            grab.pixelColor(devicePixelAt(row->mapTo(&run.window(), QPoint(-4, -4)), ratio));
        const auto ringOf = [&](const QWidget* control) {
            return wholePixelsInside(
                QRect(control->mapTo(&run.window(), QPoint(0, 0)), control->size()), ratio);
        };
        const QString fault = markFault(QLatin1String(focused),
                                        ringContrast(grab, ringOf(row), background), background);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The row without the focus carries no mark.
        QWidget* other = run.control(focused == QByteArrayView("city1") ? "city2" : "city1");
        const RingContrast unmarked = ringContrast(grab, ringOf(other), background);
        QCOMPARE(unmarked.weakPixels, unmarked.pixels);
        QTest::keyClick(row, Qt::Key_Tab);
    }
}

void TstAccessibility::rowMarkIsWholeAtEveryScale_data() {
    addScaleAndLocaleRows();
}

// At every scale a desktop offers, under every script, the mark stands on
// whole pixels all round, though the controls then land on half ones.
void TstAccessibility::rowMarkIsWholeAtEveryScale() {
    runAtScaleAndLocale({QStringLiteral("focusedRowIsMarkedFromTheStart")});
}

// While minimized the caption is all the window shows, and the reader hears
// it, as it changes with the tick and back to "Zonari" on restoring.
void TstAccessibility::minimizedWindowReadsItsCaption() {
    Started run;
    MainWindow& window = run.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(name(&window), QStringLiteral("Zonari"));

    window.setWindowState(Qt::WindowMinimized);
    // The window system may answer a change of state later, so the test keeps asking for a while
    // instead of once.
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(name(&window), QStringLiteral("London 14:05"));
    QCOMPARE(window.windowIconText(), QStringLiteral("London 14:05"));
    // The clock text is left alone, so this tick changes only the city whose turn it is: London at
    // 14:05 gives way to New York City at 9:05.
    run.zonari->tick().tick();
    QCOMPARE(name(&window), QStringLiteral("New York City 9:05"));

    window.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!window.isMinimized());
    QCOMPARE(name(&window), QStringLiteral("Zonari"));
}

void TstAccessibility::pickerNamesFollowItsPages() {
    Started run;
    // The cast holds because make() builds a CityPicker for this value.
    auto* picker = static_cast<CityPicker*>(make(run, Window::Picker));
    auto* list = picker->findChild<QListWidget*>(QStringLiteral("lstBox"));
    auto* selected = picker->findChild<QLabel*>(QStringLiteral("lblSelected"));
    auto* next = picker->findChild<QPushButton*>(QStringLiteral("cmdNextPage"));
    auto* previous = picker->findChild<QPushButton*>(QStringLiteral("cmdPreviousPage"));

    list->setCurrentItem(list->findItems(QStringLiteral("Asia"), Qt::MatchExactly).first());
    QCOMPARE(name(selected), QStringLiteral("Asia selected"));

    // ">>" leaves a lone blank on the selection line: nothing to read there.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(selected->text(), QStringLiteral(" "));
    QCOMPARE(name(selected), QStringLiteral("Selection"));
    QCOMPARE(name(list), QStringLiteral("Cities"));
    // The entries are read as well as the list's name, to show that the reader gets the cities of
    // the chosen region and not the old page.
    QCOMPARE(interface(list)->child(0)->text(QAccessible::Name), QStringLiteral("Bangkok"));

    list->setCurrentItem(list->findItems(QStringLiteral("Tokyo"), Qt::MatchExactly).first());
    QCOMPARE(name(selected), QStringLiteral("Tokyo selected"));

    // Going back restores the list's name and drops the choice of Tokyo, so the selection line
    // returns to its fallback name.
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(name(list), QStringLiteral("Regions"));
    QCOMPARE(name(selected), QStringLiteral("Selection"));
    dialog_.reset();
}

// A reader that comes to a zone of the drop-down says the names of the
// places around it that it has not said yet: the list, the frame, the
// dialog. The drop-down itself is named by the zone it shows, which is the
// zone being read, not a place.
void TstAccessibility::zoneIsReadWithoutARepeatedName() {
    Started run;
    QWidget* shown = make(run, Window::Settings);
    auto* zones = shown->findChild<QComboBox*>(QStringLiteral("cmbTimezone"));
    QVERIFY(zones);
    QAccessibleInterface* zone = interface(zones->view())->child(zones->currentIndex());
    QVERIFY(zone);
    QCOMPARE(zone->text(QAccessible::Name), zones->currentText());

    QStringList places;
    for (QAccessibleInterface* around = zone->parent(); around; around = around->parent()) {
        const QString place = around->text(QAccessible::Name);
        if (around->object() != zones && !place.isEmpty())
            places << place;
        if (around->object() == shown)
            break;
    }
    QCOMPARE(places, QStringList({QStringLiteral("Timezone"), QStringLiteral("Settings")}));
    dialog_.reset();
}

// A screen reader lists the program by its application's name; the main
// window keeps its own caption.
void TstAccessibility::applicationReadsItsName() {
    Started run;
    QCOMPARE(name(qApp), QStringLiteral("Zonari"));
    QCOMPARE(interface(qApp)->role(), QAccessible::Application);
    QCOMPARE(name(&run.window()), QStringLiteral("Zonari"));
}

// F10 opens File with its first entry current, which Qt tells a screen
// reader of as the menu's focus; Left and Right go from menu to menu, each
// opening on its first entry. The row under the menus takes the focus only
// once they are closed, also after an entry was chosen or a click beside
// them: taken in between, it would be heard in place of the menu opened.
void TstAccessibility::menusByKeyboardAreHeardAsEntries() {
    Started run;
    MainWindow& window = run.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* row = run.control("city1");
    QTRY_COMPARE(QApplication::focusWidget(), row);
    const auto menu = [&](const char* name) { return window.findChild<QMenu*>(name); };
    // Each key is handled to the end, as between two key presses of a user.
    const auto press = [](QWidget* to, Qt::Key key) {
        QTest::keyClick(to, key);
        QCoreApplication::processEvents();
    };
    FocusCount rowFocus(*row);

    press(&window, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu("mnuM1"));
    QCOMPARE(menu("mnuM1")->activeAction(), run.entry("mnu1"));
    for (const auto& [key, opened, entry] : {std::tuple{Qt::Key_Right, "mnuM2", "mnu2"},
                                             {Qt::Key_Right, "mnuM3", "mnu5"},
                                             {Qt::Key_Left, "mnuM2", "mnu2"},
                                             {Qt::Key_Left, "mnuM1", "mnu1"}}) {
        press(QApplication::activePopupWidget(), key);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu(opened));
        QCOMPARE(menu(opened)->activeAction(), run.entry(entry));
        QVERIFY(window.focusWidget() != row);
        QCOMPARE(rowFocus.take(), 0);
    }

    // Escape closes the menu and leaves the keyboard on its title; a second
    // Escape gives it back to the row.
    press(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(window.menuBar()->activeAction(), menu("mnuM1")->menuAction());
    QCOMPARE(window.focusWidget(), window.menuBar());
    QCOMPARE(rowFocus.take(), 0);
    press(window.menuBar(), Qt::Key_Escape);
    QTRY_COMPARE(window.focusWidget(), row);

    // An entry chosen from the menus F10 opened.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(&window, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu("mnuM1"));
    press(QApplication::activePopupWidget(), Qt::Key_Left);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu("mnuM3"));
    press(QApplication::activePopupWidget(), Qt::Key_Return);
    QTRY_COMPARE(run.helpStarts, 1);
    QTRY_COMPARE(window.focusWidget(), row);

    // A click beside the menus F10 opened.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(&window, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu("mnuM1"));
    QTest::mouseClick(QApplication::activePopupWidget(), Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(window.focusWidget(), row);
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
