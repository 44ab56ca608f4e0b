// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// A month of Zonari in a few minutes: the real main window on the offscreen
// platform, ticked every five simulated seconds by a fast fake clock, minimized
// and restored every hour and with every dialog opened and put away every day.
// It reports how much resident memory the month cost and whether the rows
// showed the right hour at every full hour. Not a test: `make soak` runs it.
#include "app/appstate.h"
#include "app/zonari.h"
#include "tests/modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr long Minute = 60;
constexpr long Hour = 60 * Minute;
constexpr long Day = 24 * Hour;
constexpr long TickSeconds = 5;
constexpr int WarmUpDays = 2;
constexpr int SoakDays = 30;
constexpr long GrowthLimitKb = 1024;
constexpr int MismatchesShown = 5;
// Far beyond a healthy run on a slow machine; a dialog that never shows would
// otherwise leave the soak waiting in its modal loop for ever.
constexpr unsigned WatchdogSeconds = 900;

// When in each day the dialogs are opened: a time when the window is in its
// normal state on either kind of day, as a user can only open them then.
constexpr long DialogTime = 12 * Hour + 45 * Minute;
// Ticks that run under each open dialog before it is put away.
constexpr int TicksUnderDialog = 4;

struct DialogRow {
    const char* entry;       // the menu entry that opens it on even days
    const char* oddDayEntry; // and on odd days
    const char* ownButton;   // the dialog's own button that puts it away
};

// The picker serves the first row one day and the second the next; its Cancel
// changes no row. The settings dialog's OK rewrites the settings file.
const std::array<DialogRow, 3> Dialogs{{
    {"mnu2", "mnu3", "cmdCancel"},
    {"mnu9", "mnu9", "frmOk"},
    {"mnu6", "mnu6", "cmdOk"},
}};

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Memory freed but kept by the allocator is no growth; returning it first
// leaves only what is still in use in both figures.
long settledResidentKb() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return residentKb();
}

long heapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

QString clockText(long seconds) {
    const long inDay = seconds % Day;
    return QStringLiteral("%1:%2:%3")
        .arg(inDay / Hour, 2, 10, QLatin1Char('0'))
        .arg(inDay % Hour / Minute, 2, 10, QLatin1Char('0'))
        .arg(inDay % Minute, 2, 10, QLatin1Char('0'));
}

QString dayTime(long seconds) {
    return QStringLiteral("day %1 %2").arg(seconds / Day).arg(clockText(seconds));
}

void onWatchdog(int) {
    static const char message[] = "soak: FAIL: did not finish in time (a dialog never showed?)\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(3);
}

// What one run saw; set back to nothing after the warm-up.
struct Counts {
    long ticks = 0;
    long fullHours = 0;
    long wrongHours = 0; // hour labels, two at each full hour
    long wrongCaptions = 0;
    long stateChanges = 0;
    long stateChangesLost = 0;
    long openings = 0;
    long openingsAfresh = 0;
    long openingsAmiss = 0;
    QStringList mismatches; // the first few, as text
};

class Soak {
public:
    Soak()
        : zonari_(
              state_,
              [this] {
                  return TimeSample{clockText(seconds_), LocaleClock{}};
              },
              HelpLauncher{[](const QString&) { return QString(); },
                           [](const QString&, const QStringList&) { return true; },
                           [](const QString&, const PageOutcome& outcome) { outcome(true); }}) {
        zonari_.Main(QString());
        // The soak is the clock now: a real tick landing between two of its
        // own would turn the minimized caption at a moment it cannot foresee.
        zonari_.window().findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        QCoreApplication::processEvents();
    }

    void run(int days) {
        const long end = seconds_ + days * Day;
        while (seconds_ < end) {
            tick();
            if (seconds_ % Day == DialogTime)
                openEachDialog();
        }
    }

    Counts counts;

private:
    void tick() {
        seconds_ += TickSeconds;
        zonari_.tick().tick();
        ++counts.ticks;
        QCoreApplication::processEvents();
        if (seconds_ % Hour == 0)
            checkFullHour();
        minimizeOrRestoreOnTime();
    }

    // Zone code 0, the default file: London shows the local hour, New York
    // City five hours less.
    void checkFullHour() {
        ++counts.fullHours;
        const int local = static_cast<int>(seconds_ % Day / Hour);
        const QString london = QString::number(local);
        const QString newYork = QString::number((local + 19) % 24);
        const QString seenLondon = label("lblTid1");
        const QString seenNewYork = label("lblTid2");
        counts.wrongHours += (seenLondon != london) + (seenNewYork != newYork);
        if (seenLondon != london || seenNewYork != newYork)
            mismatch(QStringLiteral("%1: London %2 (expected %3), New York City %4 (expected %5)")
                         .arg(dayTime(seconds_), seenLondon, london, seenNewYork, newYork));

        if (!zonari_.window().isMinimized())
            return;
        // The taskbar clock shows either row, whichever is its turn.
        const QString caption = zonari_.window().windowTitle();
        if (caption != QStringLiteral("London %1:00").arg(london) &&
            caption != QStringLiteral("New York City %1:00").arg(newYork)) {
            ++counts.wrongCaptions;
            mismatch(QStringLiteral("%1: caption \"%2\"").arg(dayTime(seconds_), caption));
        }
    }

    void mismatch(const QString& text) {
        if (counts.mismatches.size() < MismatchesShown)
            counts.mismatches << text;
    }

    // Twenty minutes minimized each hour: across the full hour on even days,
    // within the hour on odd ones.
    void minimizeOrRestoreOnTime() {
        const bool acrossFullHour = seconds_ / Day % 2 == 0;
        const long inHour = seconds_ % Hour;
        const long minimizeAt = acrossFullHour ? 50 * Minute : 20 * Minute;
        const long restoreAt = acrossFullHour ? 10 * Minute : 40 * Minute;
        QMainWindow& window = zonari_.window();
        if (inHour == minimizeAt && !window.isMinimized())
            changeState(true);
        else if (inHour == restoreAt && window.isMinimized())
            changeState(false);
    }

    void changeState(bool minimize) {
        QMainWindow& window = zonari_.window();
        if (minimize)
            window.showMinimized();
        else
            window.showNormal();
        QCoreApplication::processEvents();
        ++counts.stateChanges;
        const QString caption = window.windowTitle();
        const QString expected =
            minimize ? QStringLiteral("London ") + label("lblTid1") + label("lblTid3")
                     : QStringLiteral("Zonari");
        if (window.isMinimized() != minimize || caption != expected) {
            ++counts.stateChangesLost;
            mismatch(QStringLiteral("%1: %2 gave caption \"%3\"")
                         .arg(dayTime(seconds_), minimize ? "minimizing" : "restoring", caption));
        }
    }

    // Each dialog through its menu entry, with the clock ticking under it; put
    // away by its own button on even days and by its frame's close control on
    // odd ones, so that it is reused one day and created afresh the next.
    void openEachDialog() {
        const bool ownButton = seconds_ / Day % 2 == 0;
        for (const DialogRow& row : Dialogs) {
            const char* entryName = ownButton ? row.entry : row.oddDayEntry;
            const bool existed = dialog(entryName) != nullptr;
            bool shown = false;
            whenModal([&](QWidget* dialog) {
                shown = true;
                for (int i = 0; i < TicksUnderDialog; ++i)
                    tick();
                auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(row.ownButton));
                if (ownButton && button)
                    button->click();
                else
                    dialog->close();
            });
            entry(entryName)->trigger();
            ++counts.openings;
            counts.openingsAfresh += existed ? 0 : 1;
            // Kept after its own button, gone after the close control.
            const bool kept = dialog(entryName) != nullptr;
            if (!shown || kept != ownButton) {
                ++counts.openingsAmiss;
                mismatch(QStringLiteral("%1: %2 %3")
                             .arg(dayTime(seconds_), QLatin1String(entryName),
                                  shown ? (kept ? "kept after closing" : "gone after its button")
                                        : "never showed"));
            }
        }
    }

    QObject* dialog(const char* entry) {
        const QByteArrayView name(entry);
        if (name == "mnu9")
            return zonari_.settingsDialog();
        if (name == "mnu6")
            return zonari_.aboutBox();
        return zonari_.picker();
    }

    QString label(const char* name) {
        return zonari_.window().findChild<QLabel*>(QLatin1String(name))->text();
    }
    QAction* entry(const char* name) {
        return zonari_.window().findChild<QAction*>(QLatin1String(name));
    }

    AppState state_;
    long seconds_ = 0; // simulated time since day 0, 00:00:00
    Zonari zonari_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    signal(SIGALRM, onWatchdog);
    alarm(WatchdogSeconds);

    // The settings dialog's OK writes ZONARI.INI into the working directory.
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "soak: FAIL: no temporary working directory\n");
        return 2;
    }

    Soak soak;
    // One day of each kind, so every dialog has been created, reused and
    // discarded and every cache filled before the first figure is taken; the
    // month then ends in the same phase as the warm-up.
    soak.run(WarmUpDays);
    soak.counts = {};
    const long startKb = settledResidentKb();
    const long startHeapKb = heapInUseKb();

    const auto began = std::chrono::steady_clock::now();
    soak.run(SoakDays);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const long endKb = settledResidentKb();
    const long endHeapKb = heapInUseKb();

    const Counts& c = soak.counts;
    const long growthKb = endKb - startKb;
    const bool pass = startKb > 0 && growthKb <= GrowthLimitKb && c.wrongHours == 0 &&
                      c.wrongCaptions == 0 && c.stateChangesLost == 0 && c.openingsAmiss == 0;

    std::printf("soak: %d simulated days after %d of warm-up: %ld ticks of %ld s, %ld minimize "
                "or restore, %ld dialog openings (%ld created afresh), in %.1f s\n",
                SoakDays, WarmUpDays, c.ticks, TickSeconds, c.stateChanges, c.openings,
                c.openingsAfresh, seconds);
    std::printf("soak: VmRSS start %ld kB, end %ld kB, growth %ld kB (limit %ld kB); "
                "heap in use %ld kB -> %ld kB\n",
                startKb, endKb, growthKb, GrowthLimitKb, startHeapKb, endHeapKb);
    std::printf("soak: full hours %ld, wrong hour labels %ld, wrong minimized captions %ld, "
                "state changes lost %ld, dialog openings amiss %ld\n",
                c.fullHours, c.wrongHours, c.wrongCaptions, c.stateChangesLost, c.openingsAmiss);
    for (const QString& mismatch : c.mismatches)
        std::printf("soak:   %s\n", qPrintable(mismatch));
    std::printf("soak: %s: RSS growth %ld kB (limit %ld kB), %ld wrong hours\n",
                pass ? "PASS" : "FAIL", growthKb, GrowthLimitKb, c.wrongHours);
    return pass ? 0 : 1;
}
