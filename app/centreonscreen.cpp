// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/centreonscreen.h"

#include "app/x11frameextents.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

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

// Before a window is first mapped Qt does not know its frame. The frame of a
// window already on screen is the one a dialog will get; the first window of
// all asks the window manager, and without an answer counts none.
QMargins expectedFrame(QWidget& window, const FrameRequest* askedFrame) {
    if (window.frameGeometry() != window.geometry())
        return {};
    const QList<QWindow*> shown = QGuiApplication::topLevelWindows();
    for (const QWindow* other : shown) {
        if (other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    const auto answer = askedFrame ? askedFrame->answer() : FrameRequest(window).answer();
    return answer.value_or(QMargins());
}

// Set on a window placed while no screen had any area.
constexpr char AwaitsScreen[] = "zonariAwaitsScreen";
// How much of a caption must be on a screen for the user to take hold of it.
constexpr int CaptionGrip = 48;

// With every output switched off, the X server still reports a screen, but
// one of no size; nothing can be shown there.
bool hasArea(const QScreen* screen) {
    return screen && !screen->geometry().isEmpty();
}

const QScreen* screenToPlaceOn() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (hasArea(primary))
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (hasArea(screen))
            return screen;
    }
    return nullptr;
}

// Whether a screen shows the whole height of the window's caption, and
// enough of its width to take hold of.
bool captionOnAScreen(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect caption(frame.topLeft(),
                        QSize(frame.width(), std::max(window.geometry().top() - frame.top(), 1)));
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect seen = caption.intersected(screen->geometry());
        if (hasArea(screen) && seen.height() == caption.height() &&
            seen.width() >= std::min(caption.width(), CaptionGrip))
            return true;
    }
    return false;
}

} // namespace

void CentreOnScreen(QWidget& window, const FrameRequest* askedFrame) {
    // With no output on, the window waits in the desktop's corner, and
    // keepOnScreen centres it once a screen comes.
    const QScreen* screen = screenToPlaceOn();
    window.setProperty(AwaitsScreen, !screen);
    const QMargins frame = expectedFrame(window, askedFrame);
    QPoint corner(0, 0);
    if (screen) {
        const QRect full = screen->geometry();
        const QSize outer = window.frameGeometry().size().grownBy(frame);
        corner = full.topLeft() + centredPosition(full.size(), outer);
    }
    // move() places the frame's corner, except on a window whose native window
    // exists but is not shown yet (the main window creates it to ask for its
    // frame): there Qt 6.4's X11 platform knows no frame, even once the window
    // manager has told it, and places the window itself, which the window
    // manager then frames where it stands.
    const bool placesItself = window.testAttribute(Qt::WA_WState_Created) && !window.isVisible();
    window.move(placesItself ? corner + QPoint(frame.left(), frame.top()) : corner);
}

void keepOnScreen(QWidget& window) {
    const QPointer<QWidget> watched(&window);
    // The screens settle after the signal that tells of the change.
    const auto recheck = [watched] {
        QTimer::singleShot(0, watched, [watched] {
            if (watched && screenToPlaceOn() &&
                (watched->property(AwaitsScreen).toBool() || !captionOnAScreen(*watched)))
                CentreOnScreen(*watched);
        });
    };
    const auto watch = [watched, recheck](const QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, watched, recheck);
    };
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        watch(screen);
    auto* application = qGuiApp;
    QObject::connect(application, &QGuiApplication::screenAdded, watched,
                     [watch, recheck](const QScreen* screen) {
                         watch(screen);
                         recheck();
                     });
    QObject::connect(application, &QGuiApplication::screenRemoved, watched, recheck);
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, watched, recheck);
}
