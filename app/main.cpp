// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/displayplatform.h"
#include "app/zonari.h"
#include "engine/localtime.h"
#include "ui/zonaristyle.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The argument string is the command line as given, taken before
    // QApplication removes the options it knows itself, so that
    // "/AUTOSTART -reverse" is not mistaken for the switch.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt itself would abort without a display, with a hint about reinstalling
    // and a core file in the settings folder; one plain line says what is
    // missing, and nothing is written.
    const DisplayPlatform platform = chooseDisplayPlatform(argc, argv);
    if (platform.missing) {
        std::fprintf(stderr, "zonari: cannot open a display: %s\n", platform.missing);
        return 1;
    }
    // Qt removes the option it is handed from its own arguments, and the
    // argument string above never sees it.
    PlatformArguments qtArguments(argc, argv, platform.name);
    // QApplication sets the C locale from the environment, so the time text
    // follows the user's LC_TIME.
    QApplication app(qtArguments.argc(), qtArguments.argv());
    // The style Qt chose for the desktop, which reads one icon of the menu
    // bar only when it is drawn.
    QApplication::setStyle(new ZonariStyle(QApplication::style()));
    // Lets docks and Wayland compositors match the windows to the menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zonari.Zonari"));
    AppState state;
    Zonari zonari(state, currentLocalTime);
    zonari.Main(argumentString(arguments));
    return QApplication::exec();
}
