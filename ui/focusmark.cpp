// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/focusmark.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One sRGB channel, 0 to 1, made linear.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QPalette::ColorRole textRoleOver(QPalette::ColorRole background) {
    switch (background) {
    case QPalette::Base:
    case QPalette::AlternateBase:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; luminances
    // 0.5 and 0.1 give 0.55 / 0.15, about 3.7. The 0.05 also keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor focusMarkColour(const QPalette& palette, QPalette::ColorRole background) {
    const QColor behind = palette.color(background);
    const QColor highlight = palette.color(QPalette::Highlight);
    // A highlight at exactly the limit is still used.
    if (contrastRatio(highlight, behind) >= FocusMarkContrast)
        return highlight;
    const QColor text = palette.color(textRoleOver(background));
    // A palette whose text hardly stands out either: the clearer of the two.
    return contrastRatio(text, behind) >= contrastRatio(highlight, behind) ? text : highlight;
}

void drawFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette,
                   QPalette::ColorRole background) {
    // At a fractional scale (1.25, 1.5, 1.75) a widget's edge can fall inside
    // a device pixel, and a line drawn along it then lands half on a pixel
    // the widget does not own: the edge is cut away or smeared. The mark is
    // laid on the whole device pixels just inside the rectangle instead, one
    // logical pixel thick rounded to whole device pixels (two at scale 2).
    const QTransform toDevice = painter.deviceTransform();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF device = toDevice.mapRect(QRectF(rect));
    // The small allowance keeps an edge that lies on a pixel boundary, up
    // to rounding, on that boundary.
    constexpr qreal Allowance = 1e-6;
    const int left = qCeil(device.left() - Allowance);
    const int top = qCeil(device.top() - Allowance);
    const int right = qFloor(device.right() + Allowance);
    const int bottom = qFloor(device.bottom() + Allowance);
    const int thickness = std::max(1, qRound(painter.device()->devicePixelRatio()));
    if (right - left < 2 * thickness || bottom - top < 2 * thickness)
        return;
    const std::array<QRect, 4> sides{{
        QRect(left, top, right - left, thickness),
        QRect(left, bottom - thickness, right - left, thickness),
        QRect(left, top + thickness, thickness, bottom - top - 2 * thickness),
        QRect(right - thickness, top + thickness, thickness, bottom - top - 2 * thickness),
    }};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour = focusMarkColour(palette, background);
    for (const QRect& side : sides)
        painter.fillRect(toLogical.mapRect(QRectF(side)), colour);
    painter.restore();
}
