// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/appicon.h"

#include "appiconpixels.h"

#include <QPixmap>

// The window icon's pixels were drawn when the program was built (by the
// tool that also draws the desktop's icons), so starting only wraps them.
QIcon appIcon() {
    static const QIcon icon = [] {
        QIcon i;
        for (const AppIconPixels& drawn : AppIconSizes) {
            const QImage image(reinterpret_cast<const uchar*>(drawn.pixels), drawn.size, drawn.size,
                               QImage::Format_ARGB32_Premultiplied);
            i.addPixmap(QPixmap::fromImage(image));
        }
        return i;
    }();
    return icon;
}
