// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/iconart.h"

#include <QPainter>
#include <QPainterPath>

// A clock face over a globe's meridians, drawn in a 32-unit square and scaled,
// so every size shows the same picture.
QImage appIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    const QPointF centre(16, 16);
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 2));
    p.setBrush(QColor(0x3d, 0x8b, 0xd9));
    p.drawEllipse(centre, 14.5, 14.5);

    // Meridians and the equator of the globe behind the hands.
    p.setPen(QPen(QColor(0xa8, 0xd2, 0xf5), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 6.5, 14.0);
    p.drawLine(QPointF(2.5, 16), QPointF(29.5, 16));
    p.drawLine(QPointF(16, 2.5), QPointF(16, 29.5));

    // Hands at ten past ten, the hour hand short and broad.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(10.5, 11.0));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(23.5, 9.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0x9f, 0x05));
    p.drawEllipse(centre, 2.2, 2.2);
    return image;
}
