#include "app/appstate.h"
#include "app/localtime.h"
#include "app/zonari.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    // The argument string is the command line as given, taken before
    // QApplication removes the options it knows itself, so that
    // "/AUTOSTART -reverse" is not mistaken for the switch.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // QApplication sets the C locale from the environment, so the time text
    // follows the user's LC_TIME.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zonari"));
    // Lets docks and Wayland compositors match the windows to the menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zonari.Zonari"));
    AppState state;
    Zonari zonari(state, CurrentLocalTime);
    zonari.Main(ArgumentString(arguments));
    return QApplication::exec();
}
