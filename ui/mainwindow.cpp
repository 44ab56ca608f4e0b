// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/mainwindow.h"

#include "app/centreonscreen.h"
#include "app/x11frameextents.h"
#include "ui/appfont.h"
#include "ui/appicon.h"
#include "ui/citylabel.h"
#include "ui/menubarkeys.h"
#include "ui/menuentryreading.h"
#include "ui/timelabel.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <array>
#include <utility>

namespace {

constexpr int ClientWidthTwips = 4695;
constexpr int ClientHeightTwips = 1290;
constexpr int TickMilliseconds = 5000;

// Which of a row's labels one is.
enum class Part { City, Hour, Minutes };

struct LabelRow {
    const char* name;
    int slot;
    Part part;                    // a city name is in the window's own font
    int left, top, width, height; // twips
    Qt::Alignment alignment;
    const char* text; // the text at creation
};

constexpr auto HourAlignment = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto LeftAlignment = Qt::AlignLeft | Qt::AlignVCenter;

const std::array<LabelRow, 6> Labels{{
    {"city1", 1, Part::City, 120, 240, 3495, 255, LeftAlignment, "stad #1"},
    {"lblTid1", 1, Part::Hour, 3840, 240, 375, 255, HourAlignment, " "},
    {"lblTid3", 1, Part::Minutes, 4200, 240, 375, 255, LeftAlignment, ""},
    {"city2", 2, Part::City, 120, 720, 3495, 255, LeftAlignment, "stad #2"},
    {"lblTid2", 2, Part::Hour, 3840, 720, 375, 255, HourAlignment, ""},
    {"lblTid4", 2, Part::Minutes, 4200, 720, 375, 255, LeftAlignment, ""},
}};

struct EntryRow {
    const char* menu; // the object name of the menu the entry goes into
    const char* name;
    const char* caption; // nullptr for a separator
    int key;             // the shortcut, 0 for none
    int slot;            // the row the entry changes, 0 for none
};

struct MenuRow {
    const char* name;
    const char* caption;
};

const std::array<MenuRow, 3> Menus{{
    {"mnuM1", "&File"},
    {"mnuM2", "&Options"},
    {"mnuM3", "&Help"},
}};

const std::array<EntryRow, 8> Entries{{
    {"mnuM1", "mnu1", "&Exit", 0, 0},
    {"mnuM2", "mnu2", "mnuAlt2", Qt::Key_F3, 1},
    {"mnuM2", "mnu3", "mnuAlt3", Qt::Key_F4, 2},
    {"mnuM2", "mnuStrech0", nullptr, 0, 0},
    {"mnuM2", "mnu9", "&Settings", Qt::Key_F5, 0},
    {"mnuM3", "mnu5", "&Contents", Qt::Key_F1, 0},
    {"mnuM3", "mnuStrech99", nullptr, 0, 0},
    {"mnuM3", "mnu6", "About &Zonari", 0, 0},
}};

// An ampersand in a city's name is part of the name, not an access key, and
// a tab would move the rest of the name into the menu's shortcut column.
QString plainMenuText(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
}

// "[*]" is Qt's marker for unsaved changes; doubled, it shows as written.
QString plainCaption(const QString& text) {
    return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// A row as a screen reader says it, once: the city, then the time the two
// time labels show together.
QString rowReading(const QString& city, const QString& hour, const QString& minutes) {
    return city + QStringLiteral(", ") + hour + minutes;
}

// The menus keep the desktop's own face, as menus do on every desktop; only
// the window's contents take the program's font. Each property is set
// explicitly so that the window's font does not seep through.
QFont desktopMenuFont(const QWidget* menuBar) {
    const QFont desktop = QApplication::font(menuBar);
    QFont font;
    font.setFamilies(desktop.families());
    font.setPointSizeF(desktop.pointSizeF());
    font.setWeight(desktop.weight());
    font.setItalic(desktop.italic());
    return font;
}

// A maximized or full-screen frame is neither state the caption knows.
bool isCaptionState(Qt::WindowStates now) {
    return now.testFlag(Qt::WindowMinimized) ||
           !(now & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Wayland never tells a client whether its window is minimized or restored
// (xdg-shell has no such state): Qt's minimized flag there only echoes what
// the program asked for, and may stay set after the user has restored the
// window. Where the state cannot be known, the window counts as normal, so
// that its caption is the plain "Zonari" and no tick writes a time into it.
bool platformReportsMinimizing() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(RowTimes{}, parent) {}

MainWindow::MainWindow(const RowTimes& timesShown, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmTIME"));
    // The window manager is asked for the frame first and works it out while
    // the window is built; CentreOnScreen reads the answer at the end. It
    // frames the window as it is when asked: its flags, given above, and
    // that it cannot be resized (openbox draws no resize handle on a window
    // of fixed size), fixed here at the client area's size until the layout
    // fixes the size the window keeps.
    setFixedSize(px(ClientWidthTwips), px(ClientHeightTwips));
    const FrameRequest frameRequest(*this);
    reportsMinimizing_ = platformReportsMinimizing();
    setCaption(QStringLiteral("Zonari"));
    setWindowIcon(appIcon());
    setFont(appFont(8.25, true));

    auto* client = new QWidget(this);
    client->setFixedSize(px(ClientWidthTwips), px(ClientHeightTwips));
    setCentralWidget(client);
    buildLabels(client);
    buildMenus();
    if (!timesShown.hour.isEmpty())
        fitTimeColumn(*rows_[0].hour, timesShown.hour);
    if (!timesShown.minutes.isEmpty())
        fitTimeColumn(*rows_[0].minutes, timesShown.minutes);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(TickMilliseconds);
    connect(timer1_, &QTimer::timeout, this, &MainWindow::ticked);
    timer1_->start();

    // The frame follows the client area and the menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    CentreOnScreen(*this, &frameRequest);
    keepOnScreen(*this);
}

void MainWindow::buildLabels(QWidget* client) {
    const QFont timeFont = appFont(9.75, true);
    for (const LabelRow& item : Labels) {
        Row& row = rows_[item.slot - 1];
        QLabel* label = nullptr;
        switch (item.part) {
        case Part::City:
            label = row.city = new CityLabel(client);
            break;
        case Part::Hour:
            label = row.hour = new TimeLabel(client);
            break;
        case Part::Minutes:
            label = row.minutes = new TimeLabel(client);
            break;
        }
        label->setObjectName(QLatin1String(item.name));
        label->setGeometry(twipsRect(item.left, item.top, item.width, item.height));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(item.alignment);
        if (item.part == Part::City) {
            row.city->setCityName(QLatin1String(item.text));
        } else {
            label->setText(QLatin1String(item.text));
            label->setFont(timeFont);
        }
    }
    for (int slot = 1; slot <= int(rows_.size()); ++slot) {
        const Row& row = rows_[slot - 1];
        updateRowReading(row);
        // Only the city names answer a double-click, or Enter and the space
        // bar while focused; the times do not.
        connect(row.city, &CityLabel::activated, this,
                [this, slot] { emit cityPickRequested(slot); });
    }
}

void MainWindow::buildMenus() {
    installMenuEntryReading();
    QMenuBar* bar = menuBar();
    bar->setFont(desktopMenuFont(bar));
    for (const MenuRow& item : Menus) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(item.caption));
        menu->setObjectName(QLatin1String(item.name));
        // The open menu is read by its caption, as its entry in the bar is.
        menu->setAccessibleName(QString::fromLatin1(item.caption).remove(u'&'));
    }
    for (const EntryRow& item : Entries) {
        auto* menu = bar->findChild<QMenu*>(QLatin1String(item.menu));
        QAction* entry = item.caption ? menu->addAction(QString::fromLatin1(item.caption))
                                      : menu->addSeparator();
        entry->setObjectName(QLatin1String(item.name));
        if (item.key)
            entry->setShortcut(QKeySequence(item.key));
        if (item.slot) {
            rows_[item.slot - 1].entry = entry;
            const int slot = item.slot;
            connect(entry, &QAction::triggered, this,
                    [this, slot] { emit cityPickRequested(slot); });
        }
    }
    const auto entry = [bar](const char* name) {
        return bar->findChild<QAction*>(QLatin1String(name));
    };
    connect(entry("mnu1"), &QAction::triggered, this, &MainWindow::exitRequested);
    connect(entry("mnu9"), &QAction::triggered, this, &MainWindow::settingsRequested);
    connect(entry("mnu5"), &QAction::triggered, this, &MainWindow::helpRequested);
    connect(entry("mnu6"), &QAction::triggered, this, &MainWindow::aboutRequested);

    // F10 drops the first menu down, as GNOME's and KDE's programs answer it;
    // the arrows go on from there.
    new MenuBarKeys(*bar, *this);
}

const MainWindow::Row* MainWindow::row(int slot) const {
    return slot >= 1 && slot <= int(rows_.size()) ? &rows_[slot - 1] : nullptr;
}

void MainWindow::setHourText(int slot, const QString& text) {
    if (const Row* shown = row(slot)) {
        shown->hour->setText(text);
        fitTimeColumn(*shown->hour, text);
        updateRowReading(*shown);
    }
}

void MainWindow::setMinutesText(int slot, const QString& text) {
    if (const Row* shown = row(slot)) {
        shown->minutes->setText(text);
        fitTimeColumn(*shown->minutes, text);
        updateRowReading(*shown);
    }
}

void MainWindow::setCityText(int slot, const QString& text) {
    if (const Row* shown = row(slot)) {
        shown->city->setCityName(text);
        updateRowReading(*shown);
    }
}

// A time the drawn boxes cannot hold (a unit word of CJK times, "時08", a
// wider face) widens its column, in both rows, by just what it needs; the
// minutes move along behind the hour, and the window grows to the right by
// as much. A face with a taller line makes every time label taller about
// the same middle. Labels never shrink again, so the window does not jump.
void MainWindow::fitTimeColumn(TimeLabel& column, const QString& time) {
    const QSize need = column.sizeNeeded(time);
    const int wider = need.width() - column.width();
    const int taller = need.height() - column.height();
    if (wider <= 0 && taller <= 0)
        return;
    const bool hourColumn = &column == rows_[0].hour || &column == rows_[1].hour;
    for (const Row& each : rows_) {
        if (wider > 0 && hourColumn) {
            each.hour->resize(each.hour->width() + wider, each.hour->height());
            each.minutes->move(each.minutes->x() + wider, each.minutes->y());
        } else if (wider > 0) {
            each.minutes->resize(each.minutes->width() + wider, each.minutes->height());
        }
        for (TimeLabel* label : {each.hour, each.minutes}) {
            if (taller > 0)
                label->setGeometry(
                    label->geometry().adjusted(0, -taller / 2, 0, taller - taller / 2));
        }
    }
    if (wider > 0)
        centralWidget()->setFixedWidth(centralWidget()->width() + wider);
}

// The alternating caption shows one row at a time and only while minimized;
// a screen reader gets both rows whole at any time instead. The city label,
// where Tab and a reader's review land, is named by the whole row; the time
// labels say nothing of their own (TimeLabel). Every writer of a row comes
// through the setters above, so the reading never lags behind what the row
// shows.
void MainWindow::updateRowReading(const Row& shown) {
    shown.city->setAccessibleName(
        rowReading(shown.city->text(), shown.hour->text(), shown.minutes->text()));
}

void MainWindow::setMenuCaption(int slot, const QString& text) {
    if (const Row* shown = row(slot))
        shown->entry->setText(plainMenuText(text));
}

QString MainWindow::cityText(int slot) const {
    const Row* shown = row(slot);
    return shown ? shown->city->text() : QString();
}

QString MainWindow::hourText(int slot) const {
    const Row* shown = row(slot);
    return shown ? shown->hour->text() : QString();
}

QString MainWindow::minutesLabelText(int slot) const {
    const Row* shown = row(slot);
    return shown ? shown->minutes->text() : QString();
}

bool MainWindow::isMinimizedNow() const {
    return reportsMinimizing_ && isMinimized();
}

// A minimized window is named by its icon text, both by the window system's
// taskbar and by Qt to a screen reader; the caption goes there too, so that
// the alternating times are heard. The icon text comes first: the title's
// change is what tells a screen reader to read the name again.
void MainWindow::setCaption(const QString& caption) {
    const QString plain = plainCaption(caption);
    const auto change = [this, &plain] {
        setWindowIconText(plain);
        setWindowTitle(plain);
    };
    if (captionBatch_)
        captionBatch_(change);
    else
        change();
}

void MainWindow::setCaptionBatch(CaptionBatch batch) {
    captionBatch_ = std::move(batch);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShown_ || event->spontaneous())
        return;
    firstShown_ = true;
    minimizedShown_ = isMinimized();
    emit windowStateShown();
}

// The caption follows the window between normal and minimized. What it
// follows is the state the window is in against the one the caption last
// followed, not the event's own old state: a minimize and a restore in
// quick succession reach the window from Qt's X11 platform as two events
// that both name the state before the first as their old one, so the
// restore's would read as normal to normal.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !firstShown_)
        return;
    const bool minimized = isMinimized();
    if (minimized == minimizedShown_ || !isCaptionState(windowState()))
        return;
    minimizedShown_ = minimized;
    emit windowStateShown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit exitRequested();
}
