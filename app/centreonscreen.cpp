#include "app/centreonscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int TwipsPerPixel = 15;

// Half of the spare room, worked in twips as the placement rule has it; both
// divisions truncate toward zero, so an odd excess drops its remainder.
int CentredStart(int screenPixels, int windowPixels) {
    const int spareTwips = screenPixels * TwipsPerPixel - windowPixels * TwipsPerPixel;
    return spareTwips / 2 / TwipsPerPixel;
}

} // namespace

QPoint CentredPosition(QSize screen, QSize window) {
    return QPoint(CentredStart(screen.width(), window.width()),
                  CentredStart(screen.height(), window.height()));
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect full = screen->geometry();
    // move() places the frame's corner, so the frame's size is what is centred.
    window.move(full.topLeft() + CentredPosition(full.size(), window.frameGeometry().size()));
}
