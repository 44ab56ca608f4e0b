// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// Draws the program's icon at build time, from the same artwork everywhere:
//  - zonari-icon OUTPUT-DIR SIZE...: PNG files for the desktop's icon theme,
//    so menus and docks show exactly the picture of the running program;
//  - zonari-icon --pixels HEADER SIZE...: the window icon's pixels as constant
//    arrays that the program is built with, so that starting it paints nothing.
// Run at build time, never installed. The artwork is lines and ellipses
// painted into an image, which needs no application object and so no display
// on the build machine.
#include "ui/iconart.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int writePngs(const char* folder, int count, char* sizes[]) {
    const QDir dir(QString::fromLocal8Bit(folder));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "zonari-icon: cannot create %s\n", folder);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        const QString path = dir.filePath(QStringLiteral("zonari-%1.png").arg(size));
        if (size <= 0 || !appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "zonari-icon: cannot write the %s px icon to %s\n", sizes[i],
                         qPrintable(path));
            return 1;
        }
    }
    return 0;
}

// Premultiplied ARGB, one 32-bit value a pixel, as QImage keeps it in memory.
QByteArray pixelArrays(int count, char* sizes[]) {
    QByteArray text =
        "// Written by tools/zonari-icon at build time; not edited by hand.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        "struct AppIconPixels {\n    int size;\n    const std::uint32_t* pixels;\n};\n\n";
    QByteArray table = "inline constexpr AppIconPixels AppIconSizes[] = {\n";
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        if (size <= 0)
            return {};
        const QImage image =
            appIconImage(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        text += "inline constexpr std::uint32_t AppIcon" + QByteArray::number(size) + "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                text += (x % 8 == 0 ? "\n    0x" : " 0x") +
                        QByteArray::number(line[x], 16).rightJustified(8, '0') + ',';
        }
        text += "\n};\n\n";
        table +=
            "    {" + QByteArray::number(size) + ", AppIcon" + QByteArray::number(size) + "},\n";
    }
    return text + table + "};\n";
}

int writePixels(const char* header, int count, char* sizes[]) {
    const QByteArray text = pixelArrays(count, sizes);
    QFile file(QString::fromLocal8Bit(header));
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "zonari-icon: cannot write the icon's pixels to %s\n", header);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool pixels = argc > 1 && std::strcmp(argv[1], "--pixels") == 0;
    const int first = pixels ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: zonari-icon OUTPUT-DIR SIZE...\n"
                             "       zonari-icon --pixels HEADER SIZE...\n");
        return 2;
    }
    return pixels ? writePixels(argv[first], argc - first - 1, argv + first + 1)
                  : writePngs(argv[first], argc - first - 1, argv + first + 1);
}
