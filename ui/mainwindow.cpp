#include "ui/mainwindow.h"

#include "app/centreonscreen.h"
#include "ui/appfont.h"
#include "ui/appicon.h"
#include "ui/citylabel.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <array>

namespace {

constexpr int ClientWidthTwips = 4695;
constexpr int ClientHeightTwips = 1290;
constexpr int TickMilliseconds = 5000;

struct LabelRow {
    const char* name;
    int left, top, width, height; // twips
    bool city;                    // a city name, in the window's own font
    Qt::Alignment alignment;
    const char* text; // the text at creation
};

constexpr auto HourAlignment = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto LeftAlignment = Qt::AlignLeft | Qt::AlignVCenter;

const std::array<LabelRow, 6> Labels{{
    {"city1", 120, 240, 3495, 255, true, LeftAlignment, "stad #1"},
    {"lblTid1", 3840, 240, 375, 255, false, HourAlignment, " "},
    {"lblTid3", 4200, 240, 375, 255, false, LeftAlignment, ""},
    {"city2", 120, 720, 3495, 255, true, LeftAlignment, "stad #2"},
    {"lblTid2", 3840, 720, 375, 255, false, HourAlignment, ""},
    {"lblTid4", 4200, 720, 375, 255, false, LeftAlignment, ""},
}};

struct EntryRow {
    const char* menu; // the object name of the menu the entry goes into
    const char* name;
    const char* caption; // nullptr for a separator
    int key;             // the shortcut, 0 for none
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
    {"mnuM1", "mnu1", "&Exit", 0},
    {"mnuM2", "mnu2", "mnuAlt2", Qt::Key_F3},
    {"mnuM2", "mnu3", "mnuAlt3", Qt::Key_F4},
    {"mnuM2", "mnuStrech0", nullptr, 0},
    {"mnuM2", "mnu9", "&Settings", Qt::Key_F5},
    {"mnuM3", "mnu5", "&Contents", Qt::Key_F1},
    {"mnuM3", "mnuStrech99", nullptr, 0},
    {"mnuM3", "mnu6", "About &Zonari", 0},
}};

// An ampersand in a city's name is part of the name, not an access key, and
// a tab would move the rest of the name into the menu's shortcut column.
QString PlainMenuText(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
}

// "[*]" is Qt's marker for unsaved changes; doubled, it shows as written.
QString PlainCaption(const QString& text) {
    return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// A row as a screen reader says it: the city, then the time the two time
// labels show together.
QString RowReading(const QString& city, const QString& hour, const QString& minutes) {
    return city + QStringLiteral(", ") + hour + minutes;
}

// The menus keep the desktop's own face, as menus do on every desktop; only
// the window's contents take the program's font. Each property is set
// explicitly so that the window's font does not seep through.
QFont DesktopMenuFont(const QWidget* menuBar) {
    const QFont desktop = QApplication::font(menuBar);
    QFont font;
    font.setFamilies(desktop.families());
    font.setPointSizeF(desktop.pointSizeF());
    font.setWeight(desktop.weight());
    font.setItalic(desktop.italic());
    return font;
}

// The caption follows the window between normal and minimized; a maximized
// or full-screen frame is neither state the caption knows.
bool IsCaptionStateChange(Qt::WindowStates before, Qt::WindowStates now) {
    const bool minimizedChanged = (before ^ now).testFlag(Qt::WindowMinimized);
    const bool normalOrMinimized =
        now.testFlag(Qt::WindowMinimized) || !(now & (Qt::WindowMaximized | Qt::WindowFullScreen));
    return minimizedChanged && normalOrMinimized;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmTIME"));
    setCaption(QStringLiteral("Zonari"));
    setWindowIcon(AppIcon());
    setFont(AppFont(8.25, true));

    auto* client = new QWidget(this);
    client->setFixedSize(Px(ClientWidthTwips), Px(ClientHeightTwips));
    setCentralWidget(client);
    buildLabels(client);
    buildMenus();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(TickMilliseconds);
    connect(timer1_, &QTimer::timeout, this, &MainWindow::ticked);
    timer1_->start();

    // The frame follows the client area and the menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    CentreOnScreen(*this);
}

void MainWindow::buildLabels(QWidget* client) {
    const QFont timeFont = AppFont(9.75, true);
    for (const LabelRow& row : Labels) {
        QLabel* label = row.city ? new CityLabel(client) : new QLabel(client);
        label->setObjectName(QLatin1String(row.name));
        label->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(row.alignment);
        label->setText(QLatin1String(row.text));
        if (!row.city)
            label->setFont(timeFont);
    }
    city1_ = client->findChild<CityLabel*>(QStringLiteral("city1"));
    city2_ = client->findChild<CityLabel*>(QStringLiteral("city2"));
    lblTid1_ = client->findChild<QLabel*>(QStringLiteral("lblTid1"));
    lblTid2_ = client->findChild<QLabel*>(QStringLiteral("lblTid2"));
    lblTid3_ = client->findChild<QLabel*>(QStringLiteral("lblTid3"));
    lblTid4_ = client->findChild<QLabel*>(QStringLiteral("lblTid4"));
    updateRowReading(1);
    updateRowReading(2);
    // Only the city names answer a double-click; the times do not.
    connect(city1_, &CityLabel::doubleClicked, this, [this] { emit cityPickRequested(1); });
    connect(city2_, &CityLabel::doubleClicked, this, [this] { emit cityPickRequested(2); });
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(DesktopMenuFont(bar));
    for (const MenuRow& row : Menus) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(row.caption));
        menu->setObjectName(QLatin1String(row.name));
        // The open menu is read by its caption, as its entry in the bar is.
        menu->setAccessibleName(QString::fromLatin1(row.caption).remove(u'&'));
    }
    for (const EntryRow& row : Entries) {
        auto* menu = bar->findChild<QMenu*>(QLatin1String(row.menu));
        QAction* entry =
            row.caption ? menu->addAction(QString::fromLatin1(row.caption)) : menu->addSeparator();
        entry->setObjectName(QLatin1String(row.name));
        if (row.key)
            entry->setShortcut(QKeySequence(row.key));
    }
    const auto entry = [bar](const char* name) {
        return bar->findChild<QAction*>(QLatin1String(name));
    };
    mnu2_ = entry("mnu2");
    mnu3_ = entry("mnu3");
    connect(entry("mnu1"), &QAction::triggered, this, &MainWindow::exitRequested);
    connect(mnu2_, &QAction::triggered, this, [this] { emit cityPickRequested(1); });
    connect(mnu3_, &QAction::triggered, this, [this] { emit cityPickRequested(2); });
    connect(entry("mnu9"), &QAction::triggered, this, &MainWindow::settingsRequested);
    connect(entry("mnu5"), &QAction::triggered, this, &MainWindow::helpRequested);
    connect(entry("mnu6"), &QAction::triggered, this, &MainWindow::aboutRequested);
}

QLabel* MainWindow::hourLabel(int slot) const {
    return slot == 1 ? lblTid1_ : slot == 2 ? lblTid2_ : nullptr;
}

QLabel* MainWindow::minutesLabel(int slot) const {
    return slot == 1 ? lblTid3_ : slot == 2 ? lblTid4_ : nullptr;
}

CityLabel* MainWindow::cityLabel(int slot) const {
    return slot == 1 ? city1_ : slot == 2 ? city2_ : nullptr;
}

QAction* MainWindow::slotEntry(int slot) const {
    return slot == 1 ? mnu2_ : slot == 2 ? mnu3_ : nullptr;
}

void MainWindow::setHourText(int slot, const QString& text) {
    if (QLabel* label = hourLabel(slot)) {
        label->setText(text);
        updateRowReading(slot);
    }
}

void MainWindow::setMinutesText(int slot, const QString& text) {
    if (QLabel* label = minutesLabel(slot)) {
        label->setText(text);
        updateRowReading(slot);
    }
}

void MainWindow::setCityText(int slot, const QString& text) {
    if (QLabel* label = cityLabel(slot)) {
        label->setText(text);
        updateRowReading(slot);
    }
}

// The alternating caption shows one row at a time and only while minimized;
// a screen reader gets both rows whole at any time instead. The city label
// keeps its text, the city, as its name and carries the row as its
// description, and each time label is named by the whole row, since an hour or
// ":05" alone says nothing. Every writer of a row comes through the setters
// above, so the reading never lags behind what the row shows.
void MainWindow::updateRowReading(int slot) {
    const QString reading = RowReading(cityText(slot), hourText(slot), minutesLabelText(slot));
    cityLabel(slot)->setAccessibleDescription(reading);
    hourLabel(slot)->setAccessibleName(reading);
    minutesLabel(slot)->setAccessibleName(reading);
}

void MainWindow::setMenuCaption(int slot, const QString& text) {
    if (QAction* entry = slotEntry(slot))
        entry->setText(PlainMenuText(text));
}

QString MainWindow::cityText(int slot) const {
    const QLabel* label = cityLabel(slot);
    return label ? label->text() : QString();
}

QString MainWindow::hourText(int slot) const {
    const QLabel* label = hourLabel(slot);
    return label ? label->text() : QString();
}

QString MainWindow::minutesLabelText(int slot) const {
    const QLabel* label = minutesLabel(slot);
    return label ? label->text() : QString();
}

bool MainWindow::isMinimizedNow() const {
    return isMinimized();
}

void MainWindow::setCaption(const QString& caption) {
    setWindowTitle(PlainCaption(caption));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShown_ || event->spontaneous())
        return;
    firstShown_ = true;
    emit windowStateShown();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && firstShown_ &&
        IsCaptionStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState(),
                             windowState()))
        emit windowStateShown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit exitRequested();
}
