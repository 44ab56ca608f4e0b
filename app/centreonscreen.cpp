// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/centreonscreen.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int TwipsPerPixel = 15;

// Half of the spare room, worked in twips as the placement rule has it; both
// divisions truncate toward zero, so an odd excess drops its remainder.
int centredStart(int screenPixels, int windowPixels) {
    const int spareTwips = screenPixels * TwipsPerPixel - windowPixels * TwipsPerPixel;
    return spareTwips / 2 / TwipsPerPixel;
}

} // namespace

QPoint centredPosition(QSize screen, QSize window) {
    return QPoint(centredStart(screen.width(), window.width()),
                  centredStart(screen.height(), window.height()));
}

namespace {

// Before a window is first mapped the window manager has not told its frame;
// the frame of a window already on screen is the best guess of the one it
// will get.
QMargins expectedFrame(const QWidget& window) {
    if (window.frameGeometry() != window.geometry())
        return {};
    const QList<QWindow*> shown = QGuiApplication::topLevelWindows();
    for (const QWindow* other : shown) {
        if (other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return {};
}

} // namespace

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect full = screen->geometry();
    // move() places the frame's corner, so the frame's size is what is centred.
    const QMargins frame = expectedFrame(window);
    const QSize outer = window.frameGeometry().size().grownBy(frame);
    window.move(full.topLeft() + centredPosition(full.size(), outer));
}
