// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// Writes the program's icon as PNG files for the desktop's icon theme, from
// the same drawing that the windows use, so menus and docks show exactly the
// picture of the running program. Run at build time, never installed. The
// artwork is lines and ellipses painted into an image, which needs no
// application object and so no display on the build machine.
#include "ui/appicon.h"

#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zonari-icon OUTPUT-DIR SIZE...\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "zonari-icon: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = dir.filePath(QStringLiteral("zonari-%1.png").arg(size));
        if (size <= 0 || !appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "zonari-icon: cannot write the %s px icon to %s\n", argv[i],
                         qPrintable(path));
            return 1;
        }
    }
    return 0;
}
