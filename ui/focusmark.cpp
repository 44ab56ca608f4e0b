// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/focusmark.h"

#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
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
    // The caller gets its painter back with its own pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One logical pixel, so two device pixels at scale 2.
    QPen pen(focusMarkColour(palette, background), 1);
    // Mitred joins keep the corners of the frame square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are cut
    // by one: a 20 by 10 rectangle is drawn as 19 by 9 and fills columns 0 to 19.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}
