// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// Renders Zonari's main window, city picker, settings dialog and About box to PNG files,
// as a fresh start in the working directory shows them at 14:05, so that the
// pictures in the README and the docs change only when the windows do; and
// the main window once more as a Japanese locale writes the time, 14時05分09秒.
// Run on the offscreen platform (scripts/screenshot does): the windows are
// drawn by Qt itself, without a window manager's frame.
//
// Usage: zonari-screenshot OUTPUT-DIR
#include "app/appstate.h"
#include "app/zonari.h"
#include "engine/timetext.h"
#include "ui/aboutbox.h"
#include "ui/citypicker.h"
#include "ui/settingsdialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

#include <cstdio>

namespace {

TimeSample fixedTime() {
    return TimeSample{QStringLiteral("14:05:09"), {}};
}

// What ja_JP's long-time format writes at 14:05:09.
TimeSample japaneseTime() {
    return TimeSample{QStringLiteral("14時05分09秒"), {}};
}

bool save(QWidget& window, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    if (window.grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "zonari-screenshot: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zonari-screenshot OUTPUT-DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zonari-screenshot: cannot create %s\n", argv[1]);
        return 1;
    }

    AppState state;
    Zonari zonari(state, fixedTime);
    zonari.Main(QString());

    // The picker as F3 opens it for the first row, on its regions page.
    state.targetSlot = 1;
    CityPicker picker(state, zonari.engine());
    picker.show();
    SettingsDialog settings(state, zonari.engine(), &zonari.window());
    settings.show();
    AboutBox about(&zonari.window());
    // The box names the folder it was started from, here a fresh temporary
    // one; a home folder stands in, so that the picture changes only when
    // the window does.
    if (auto* folder = about.findChild<QLabel*>(QStringLiteral("lblSettingsFolder")))
        folder->setText(QStringLiteral("/home/user"));
    about.show();
    AppState japaneseState;
    Zonari japanese(japaneseState, japaneseTime);
    japanese.Main(QString());
    QApplication::processEvents();

    const bool saved = save(zonari.window(), dir, "main-window.png") &&
                       save(picker, dir, "city-picker.png") &&
                       save(settings, dir, "settings.png") && save(about, dir, "about-box.png") &&
                       save(japanese.window(), dir, "main-window-japanese.png");
    return saved ? 0 : 1;
}
