// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/zonari.h"

#include "app/captionrule.h"
#include "app/iconicstart.h"
#include "app/x11connection.h"
#include "settings/settingsfile.h"
#include "ui/helpmessage.h"
#include "version.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <array>
#include <utility>

namespace {

// Compared whole and case-sensitively: any other spelling starts normally.
const std::array<QLatin1String, 3> AutostartSwitches{
    QLatin1String("/AUTOSTART"),
    QLatin1String("/autostart"),
    QLatin1String("/Autostart"),
};

// Shows a dialog modally and waits until it is put away. A dialog is created
// (and so centred) on its first opening and lives hidden between openings; one
// that its frame's close control discarded is created afresh next time.
template <typename Dialog, typename Create>
void openModal(std::unique_ptr<Dialog>& dialog, Create create) {
    if (!dialog)
        dialog = create();
    dialog->exec();
    if (dialog->discarded())
        dialog.reset();
}

// A name from the settings file may run to megabytes. Drawn, measured for
// its menu entry or sent as the minimized caption whole, it would stall the
// window, so a row shows its first characters only, more than its label or
// menu entry can show; AppState keeps the whole name, and a save writes it back.
constexpr qsizetype MaxShownNameChars = 4096;

QString shownName(const QString& name) {
    if (name.size() <= MaxShownNameChars)
        return name;
    return name.left(name[MaxShownNameChars - 1].isHighSurrogate() ? MaxShownNameChars - 1
                                                                   : MaxShownNameChars);
}

// The name a screen reader gives the program, and the class of its windows
// on X11. It is set before the main window is made: Qt's X11 platform takes
// the class of every window from the name the first one was made under. Qt
// appends only a display name to window titles, and none is set, so every
// caption stays as the window sets it.
AppState& namingTheApplication(AppState& state) {
    QCoreApplication::setApplicationName(QStringLiteral("Zonari"));
    return state;
}

} // namespace

QString argumentString(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

bool isAutostartSwitch(const QString& argumentString) {
    for (QLatin1String candidate : AutostartSwitches) {
        if (argumentString == candidate)
            return true;
    }
    return false;
}

Zonari::Zonari(AppState& state, TimeSource timeSource, HelpLauncher helpLauncher)
    : state_(namingTheApplication(state)),
      window_(rowTimesAt(timeSource ? timeSource() : TimeSample{})),
      engine_(state, window_, timeSource), tick_(state, engine_, window_),
      helpLauncher_(std::move(helpLauncher)) {
    QCoreApplication::setApplicationVersion(QStringLiteral(ZONARI_VERSION));
    // Every window is drawn at fixed places with English texts and times
    // that read left to right; a right-to-left desktop (-reverse) would
    // mirror only the parts Qt lays out itself, so none of it is mirrored.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Qt's X11 platform writes WM_NAME through Xlib and leaves it in Xlib's
    // buffer until the process's next request; sent at once, it never lags
    // behind the caption's other names.
    window_.setCaptionBatch([](const std::function<void()>& change) {
        change();
        flushXlibRequests();
    });
    connect(&window_, &MainWindow::ticked, this, [this] { tick_.tick(); });
    connect(&window_, &MainWindow::windowStateShown, this,
            [this] { applyCaptionRule(state_, window_); });
    connect(&window_, &MainWindow::cityPickRequested, this, &Zonari::pickCity);
    connect(&window_, &MainWindow::settingsRequested, this, &Zonari::openSettings);
    connect(&window_, &MainWindow::helpRequested, this, &Zonari::startHelp);
    connect(&window_, &MainWindow::aboutRequested, this, &Zonari::openAbout);
    connect(&window_, &MainWindow::exitRequested, this, &Zonari::endProgram);
}

void Zonari::Main(const QString& argumentString) {
    if (isAutostartSwitch(argumentString)) {
        // Iconic start (app/iconicstart.cpp): the first mapping is a minimized one.
        prepareIconicStart(window_);
        window_.setCityText(1, QStringLiteral("Zonari"));
        state_.shownFlag = 1;
    }
    window_.show();
    state_.shownFlag = 1;

    ReadSettings(state_);
    window_.setCityText(1, shownName(state_.defaultCity1));
    window_.setCityText(2, shownName(state_.defaultCity2));
    window_.setMenuCaption(1, shownName(state_.defaultCity1));
    window_.setMenuCaption(2, shownName(state_.defaultCity2));

    state_.cycleState = 0;
    engine_.RecomputeBoth();
}

void Zonari::pickCity(int slot) {
    state_.targetSlot = slot;
    openPicker();
}

void Zonari::openPicker() {
    openModal(picker_, [this] { return std::make_unique<CityPicker>(state_, engine_); });
}

void Zonari::openSettings() {
    openModal(settings_,
              [this] { return std::make_unique<SettingsDialog>(state_, engine_, &window_); });
}

void Zonari::startHelp() {
    // An opener may report long after this returned, even after the end.
    const QPointer<Zonari> self(this);
    ::startHelp(helpLauncher_, [self](const HelpFailure& failure) {
        if (self && !self->ending_)
            tellHelpNotShown(self->helpMessage_, &self->window_, failure);
    });
}

void Zonari::openAbout() {
    openModal(about_, [this] { return std::make_unique<AboutBox>(&window_); });
}

void Zonari::endProgram() {
    // Closing the window while the application quits comes back here; one
    // request to end is enough. Nothing is written on the way out.
    if (ending_)
        return;
    ending_ = true;
    QCoreApplication::quit();
}
