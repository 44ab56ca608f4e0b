#include "app/appstate.h"
#include "app/localtime.h"
#include "app/zonari.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // QApplication sets the C locale from the environment, so the time text
    // follows the user's LC_TIME.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zonari"));
    // Lets docks and Wayland compositors match the windows to the menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zonari"));
    AppState state;
    Zonari zonari(state, CurrentLocalTime);
    zonari.Main(ArgumentString(QCoreApplication::arguments()));
    return QApplication::exec();
}
