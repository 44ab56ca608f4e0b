// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Whether a focus mark can be seen, judged from a grab of the window as a
// user sees it, in the light palette Qt's style gives and in a dark one.
#include "ui/focusmark.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <array>

// The light palette of the style the tests run under.
inline QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

// qt6ct's "darker" colour scheme (Debian's qt6ct, colors/darker.conf), its
// active colours in QPalette's order of roles: a dark window whose highlight
// is too close to the window's colour to mark anything by itself.
inline QPalette darkerPalette() {
    constexpr std::array<QRgb, 21> Active{
        0xffffffff, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947, 0xffffffff,
        0xffffffff, 0xffffffff, 0xff3d3d3d, 0xff222020, 0xffe7e4e0, 0xff12608a, 0xfff9f9f9,
        0xff0986d3, 0xffa70b06, 0xff5c5b5a, 0xffffffff, 0xff3f3f36, 0xffffffff, 0x80ffffff};
    QPalette palette;
    for (std::size_t role = 0; role < Active.size(); ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::All, r, QColor::fromRgba(Active[role]));
    }
    return palette;
}

// A high-contrast palette, white on black with a cyan highlight (the colours
// of Windows' "High Contrast Black").
inline QPalette highContrastPalette() {
    QPalette palette{QColor(Qt::black)};
    for (const QPalette::ColorRole text :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(QPalette::All, text, QColor(Qt::white));
    for (const QPalette::ColorRole ground : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(QPalette::All, ground, QColor(Qt::black));
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    palette.setColor(QPalette::All, QPalette::HighlightedText, QColor(Qt::black));
    return palette;
}

// The device pixels of a grab that lie wholly inside a rectangle given in
// the window's logical pixels. At a fractional scale an edge may fall inside
// a pixel, which then belongs to neither side; a mark drawn there is cut or
// smeared, so a mark counts only on the whole pixels.
inline QRect wholePixelsInside(const QRect& logical, qreal ratio) {
    const QRectF device(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
    return QRect(QPoint(qCeil(device.left()), qCeil(device.top())),
                 QPoint(qFloor(device.right()) - 1, qFloor(device.bottom()) - 1));
}

// The device pixel under a point given in logical pixels.
inline QPoint devicePixelAt(const QPoint& logical, qreal ratio) {
    return QPoint(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio));
}

// The device pixels of the ring's outer edge (in device pixels of the grab)
// that stand out from the background by less than a focus mark must: none
// when the mark is drawn all round it. Returns how many fall short, the
// weakest contrast found, and whether the edge is one solid colour, as a
// crisp mark is (a smeared one blends into its neighbours).
struct RingContrast {
    int weakPixels = 0;
    int pixels = 0;
    double weakest = 21.0;
    bool solid = true;
};

inline RingContrast ringContrast(const QImage& grab, const QRect& ring, const QColor& background) {
    RingContrast found;
    const QRgb first = grab.pixel(ring.topLeft());
    const auto look = [&](int x, int y) {
        const double contrast = contrastRatio(grab.pixelColor(x, y), background);
        ++found.pixels;
        if (contrast < FocusMarkContrast)
            ++found.weakPixels;
        found.weakest = std::min(found.weakest, contrast);
        found.solid = found.solid && grab.pixel(x, y) == first;
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        look(x, ring.top());
        look(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        look(ring.left(), y);
        look(ring.right(), y);
    }
    return found;
}

// Why a mark on the ring cannot be seen, or nothing.
inline QString markFault(const QString& control, const RingContrast& mark,
                         const QColor& background) {
    if (mark.weakPixels == 0 && mark.solid)
        return {};
    return QStringLiteral("%1: %2 of %3 pixels of the mark under 3:1 (weakest %4:1) against %5%6")
        .arg(control)
        .arg(mark.weakPixels)
        .arg(mark.pixels)
        .arg(mark.weakest, 0, 'f', 2)
        .arg(background.name(), mark.solid ? QString() : QStringLiteral(", not one solid colour"));
}

// Why the focus mark round a control cannot be seen in a grab of its window,
// or nothing: the ring a given number of logical pixels outside the control
// must stand out all round from the background just beyond it.
inline QString ringFault(QWidget& window, const QWidget& control, int outside) {
    const QImage grab = window.grab().toImage();
    const qreal ratio = grab.devicePixelRatio();
    const QPoint at = control.mapTo(&window, QPoint(0, 0));
    const QRect logical = QRect(at, control.size()).adjusted(-outside, -outside, outside, outside);
    const QRect ring = wholePixelsInside(logical, ratio);
    const QColor background =
        grab.pixelColor(devicePixelAt(QPoint(logical.left() - 2, logical.center().y()), ratio));
    return markFault(control.objectName(), ringContrast(grab, ring, background), background);
}

// Makes a palette the application's for as long as it lives.
class PaletteInUse {
public:
    explicit PaletteInUse(const QPalette& palette) : before_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteInUse() { QApplication::setPalette(before_); }
    PaletteInUse(const PaletteInUse&) = delete;
    PaletteInUse& operator=(const PaletteInUse&) = delete;

private:
    QPalette before_;
};
