// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// The floor Zonari is measured against: the least a Qt Widgets program of
// Zonari's shape costs. A fixed-size main window, centred, with a menu bar of
// three menus, two rows of city, hour and minutes in bold labels of Zonari's
// face (the hours and minutes a size larger than the cities, as Zonari draws
// them), and a five-second timer that reads the local time and refreshes the
// minutes.
// Nothing of Zonari's own code is linked in, so whatever it costs beyond
// this is Zonari's.
//
// Started with --minimized it is the floor of Zonari's autostart state: its
// first showing is a minimized one, and every tick also changes its caption
// to one row's city and time, the two rows in turn.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <array>
#include <ctime>

namespace {

// Zonari's client area and row geometry, in pixels.
constexpr int ClientWidth = 313;
constexpr int ClientHeight = 86;
constexpr int TickMilliseconds = 5000;

struct LabelRow {
    int left, top, width, height;
    Qt::Alignment alignment;
};

constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;

// city, hour, minutes of the first row, then of the second
const std::array<LabelRow, 6> Rows{{
    {8, 16, 233, 17, Left},
    {256, 16, 25, 17, Right},
    {280, 16, 25, 17, Left},
    {8, 48, 233, 17, Left},
    {256, 48, 25, 17, Right},
    {280, 48, 25, 17, Left},
}};

const std::array<const char*, 3> Menus{"&File", "&Options", "&Help"};

// The local time as "HH:MM", read and written as a C program would.
QString localHourAndMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%H:%M", &local);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    // Zonari draws its rows in a face of its own, Liberation Sans bold where
    // MS Sans Serif is missing, while its menus keep the desktop's font: a
    // program of its shape loads both faces. Its time labels are 9.75 points
    // to its cities' 8.25, a second size of the bold face.
    QFont bold;
    bold.setFamilies({QStringLiteral("Liberation Sans")});
    bold.setStyleHint(QFont::SansSerif);
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    QFont timeBold = bold;
    timeBold.setPointSizeF(9.75);

    auto* client = new QWidget(&window);
    client->setFixedSize(ClientWidth, ClientHeight);
    window.setCentralWidget(client);
    std::array<QLabel*, 6> labels{};
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const LabelRow& row = Rows[i];
        labels[i] = new QLabel(client);
        labels[i]->setGeometry(row.left, row.top, row.width, row.height);
        labels[i]->setAlignment(row.alignment);
        labels[i]->setTextFormat(Qt::PlainText);
        labels[i]->setFont(i % 3 == 0 ? bold : timeBold);
    }

    for (const char* caption : Menus)
        window.menuBar()->addMenu(QString::fromLatin1(caption))->addAction(QStringLiteral("Entry"));

    // Both rows hold their times before the window is shown.
    labels[0]->setText(QStringLiteral("London"));
    labels[3]->setText(QStringLiteral("New York City"));
    const QString first = localHourAndMinutes();
    const QString hour = first.left(2);
    const QString minutes = first.mid(2);
    for (std::size_t row : {0u, 3u}) {
        labels[row + 1]->setText(hour);
        labels[row + 2]->setText(minutes);
    }

    const bool minimized = app.arguments().contains(QStringLiteral("--minimized"));
    bool firstRow = true;
    QTimer timer;
    timer.setInterval(TickMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QString now = localHourAndMinutes();
        labels[2]->setText(now.mid(2));
        labels[5]->setText(now.mid(2));
        if (minimized && window.isMinimized()) {
            const QLabel* city = labels[firstRow ? 0 : 3];
            window.setWindowTitle(city->text() + u' ' + now);
            firstRow = !firstRow;
        }
    });
    timer.start();

    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.layout()->activate();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect full = screen->geometry();
        window.move(full.center() - window.rect().center());
    }
    if (minimized)
        window.setWindowState(Qt::WindowMinimized);
    window.show();
    return QApplication::exec();
}
