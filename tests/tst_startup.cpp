// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "app/displayplatform.h"
#include "app/zonari.h"
#include "engine/localtime.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/prctl.h>

#include "testprogram.h"
#include "version.h"

namespace {

// The program before Main runs, its clock at 14:05:09 (zone 0: London 14,
// New York City 9).
struct Program : TestProgram {
    // The settings text is optional: cases that pass none start Main as on a first run, others
    // give the whole file's content as it would stand on disk.
    explicit Program(const QByteArray& settings = {})
        : TestProgram(QStringLiteral("14:05:09"), settings) {}
};

// Builds 12 June 2024 at the given time: tm counts years from 1900 (124 is 2024) and months from 0
// (5 is June). The other fields stay 0, as nothing here normalises them, so a format that prints
// the weekday would say Sunday.
std::tm at(int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 5;
    when.tm_mday = 12;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

// Sets the given variables for one case (a null value unsets one) and puts
// back what was there before when it ends.
class EnvironmentFor {
public:
    // Saves each variable just before changing it. List a name only once: the destructor restores
    // in list order, so a second entry would put back the value set by the first. The names are
    // kept as bare pointers and must outlive this object, as string literals do.
    EnvironmentFor(std::initializer_list<std::pair<const char*, QByteArray>> variables) {
        for (const auto& [name, value] : variables) {
            // An optional keeps "was unset" apart from "was set but empty"; qgetenv alone gives an
            // empty array for both.
            saved_.push_back({name, qEnvironmentVariableIsSet(name)
                                        ? std::optional<QByteArray>(qgetenv(name))
                                        : std::nullopt});
            // Null, not empty, is what unsets: {} removes the variable, while QByteArray("") sets
            // it to an empty string.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // Runs on every way out of the case, also when a failed QCOMPARE returns early, so later cases
    // start from the environment this one found.
    ~EnvironmentFor() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // A copy would restore the same variables a second time, at the end of its own life.
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    // In the order given; nullopt marks a variable that was not set before.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// A command line as main is given it; the strings live as long as this.
struct CommandLine {
    // Owns the characters that argv points into, so it must not be changed once argv is filled.
    QByteArrayList strings;
    std::vector<char*> argv;
    // Works in two passes: all the strings are stored first, and only then are pointers taken, so
    // no pointer is made while the list is still growing.
    explicit CommandLine(const QStringList& arguments) {
        for (const QString& argument : arguments)
            strings << argument.toLocal8Bit();
        // The non-const reference makes data() return a writable buffer belonging to the list's
        // own string, as main's char** requires.
        for (QByteArray& string : strings)
            argv.push_back(string.data());
        // main's convention is that argv[argc] is null; code may walk the array until it meets
        // that entry.
        argv.push_back(nullptr);
    }
    // Counts the strings and not argv, which is one longer because of its closing null.
    int argc() const { return static_cast<int>(strings.size()); }
};

} // namespace

// Qt Test runs the private slots in the order declared and feeds each one the rows of its _data
// partner. xDisplay() is declared outside the slots section, so it is not taken for a test.
class TstStartup : public QObject {
    Q_OBJECT

private slots:
    void argumentString_data();
    void argumentString();
    void autostartSwitch_data();
    void autostartSwitch();
    void displayPlatform_data();
    void displayPlatform();
    void platformArguments_data();
    void platformArguments();
    // Qt Test knows this name and calls it once after the last test function, wherever it is
    // declared.
    void cleanupTestCase();
    void minimizedStartThenTicks();
    void minimizedStartRestoresCentred();
    void noSettingsFileStartsWithDefaults();
    void settingsFileCities();
    void versionOfTheProgram();
    void centredPosition_data();
    void centredPosition();
    void localTimeText_data();
    void localTimeText();
    void localTimeFollowsEachLocale();

private:
    // An X server of the test's own, started at the first case that needs
    // one; its display name, or empty where Xvfb could not be started.
    QString xDisplay();
    // Once set, it means a start has been tried, whether or not it worked.
    std::unique_ptr<QProcess> xServer_;
    QString xDisplay_;
};

// The program's name is dropped and the rest joined by single blanks. An empty argument still gets
// its separator, so "" and "/AUTOSTART" give " /AUTOSTART" with a leading blank.
void TstStartup::argumentString_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("argumentString");
    QTest::newRow("program alone") << QStringList{"zonari"} << "";
    QTest::newRow("the switch") << QStringList{"zonari", "/AUTOSTART"} << "/AUTOSTART";
    QTest::newRow("two arguments") << QStringList{"zonari", "/AUTOSTART", "x"} << "/AUTOSTART x";
    QTest::newRow("empty argument kept")
        << QStringList{"zonari", "", "/AUTOSTART"} << " /AUTOSTART";
}

// The slot's name hides the function under test, so the call needs the leading :: to reach it.
void TstStartup::argumentString() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, argumentString);
    QCOMPARE(::argumentString(arguments), argumentString);
}

// Three spellings are accepted and each must be the whole string. A further argument or a trailing
// blank is enough to start the window in the ordinary way.
void TstStartup::autostartSwitch_data() {
    QTest::addColumn<QString>("argumentString");
    QTest::addColumn<bool>("minimized");

    QTest::newRow("/AUTOSTART") << "/AUTOSTART" << true;
    QTest::newRow("/autostart") << "/autostart" << true;
    QTest::newRow("/Autostart") << "/Autostart" << true;
    QTest::newRow("/AutoStart, mixed case") << "/AutoStart" << false;
    QTest::newRow("autostart, no slash") << "autostart" << false;
    QTest::newRow("-autostart") << "-autostart" << false;
    QTest::newRow("/AUTOSTART x") << "/AUTOSTART x" << false;
    QTest::newRow("/AUTOSTART, trailing blank") << "/AUTOSTART " << false;
    QTest::newRow("no argument") << "" << false;
}

// Whichever way it starts, the window is shown with both rows filled; a
// minimized start captions it with the program's name and slot 1's initial
// blank hour until the first tick.
void TstStartup::autostartSwitch() {
    QFETCH(QString, argumentString);
    QFETCH(bool, minimized);

    Program p;
    p.zonari->Main(argumentString);
    QVERIFY(p.window().isVisible());
    QCOMPARE(p.window().isMinimized(), minimized);
    // The caption ends in two blanks here, so a comparison that trimmed it could not tell the two
    // starts apart.
    QCOMPARE(p.window().windowTitle(), minimized ? QStringLiteral("Zonari  ") : "Zonari");
    QCOMPARE(p.state.shownFlag, 1);
    QCOMPARE(p.label("city1"), QStringLiteral("London"));
    QCOMPARE(p.label("lblTid1"), QStringLiteral("14"));
    QCOMPARE(p.label("city2"), QStringLiteral("New York City"));
    QCOMPARE(p.label("lblTid2"), QStringLiteral("9"));
}

QString TstStartup::xDisplay() {
    // A failed start is remembered too: xDisplay_ is then still empty, and later cases skip at
    // once rather than wait for the server again.
    if (xServer_)
        return xDisplay_;
    // Set before the search for the executable, so that a missing Xvfb also counts as tried.
    xServer_ = std::make_unique<QProcess>();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    // Xvfb picks a free display number and writes it on its standard output.
    xServer_->setProcessChannelMode(QProcess::SeparateChannels);
    // Only the display number may reach the pipe that is read below; warnings go to the null
    // device.
    xServer_->setStandardErrorFile(QProcess::nullDevice());
    // Ends with the test, also where the test itself crashes.
    xServer_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // "-displayfd 1" names file descriptor 1, standard output, as the place for the number. No TCP
    // port is opened, and a tiny screen will do as nothing is drawn for comparison.
    xServer_->start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "64x64x24"});
    QByteArray number;
    // The number can arrive in pieces, such as "1" and then "07\n", so reading goes on until the
    // newline. The wait fails after ten seconds without output or when the process ends, which
    // also stops the loop.
    while (!number.endsWith('\n') && xServer_->waitForReadyRead(10000))
        number += xServer_->readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return {};
    // "107\n" becomes ":107", the form that -display takes.
    xDisplay_ = u':' + QString::fromLatin1(number.trimmed());
    return xDisplay_;
}

// Asks the server to end, waits up to five seconds and then kills it. The last wait collects the
// killed process, and returns at once if it has already finished.
void TstStartup::cleanupTestCase() {
    if (xServer_ && xServer_->state() != QProcess::NotRunning) {
        xServer_->terminate();
        if (!xServer_->waitForFinished(5000))
            xServer_->kill();
        xServer_->waitForFinished(5000);
    }
}

// "DISPLAY" in the arguments stands for the test's own X server. Each case
// runs with no display in the environment and an empty runtime folder, so
// that only what the arguments name answers.
void TstStartup::displayPlatform_data() {
    // A null platform means that no choice is handed back: either the user has made one already,
    // or no display was found and missing holds the hint to show.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("userPlatform");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("missing");
    QTest::newRow("an X display answers") << QStringList{"zonari", "-display", "DISPLAY"}
                                          << QByteArray() << QByteArray("xcb") << QByteArray();
    QTest::newRow("the user's QT_QPA_PLATFORM wins")
        << QStringList{"zonari", "-display", "DISPLAY"} << QByteArray("offscreen") << QByteArray()
        << QByteArray();
    QTest::newRow("the user's -platform wins")
        << QStringList{"zonari", "-platform", "offscreen", "-display", "DISPLAY"} << QByteArray()
        << QByteArray() << QByteArray();
    QTest::newRow("the user's --platform wins")
        << QStringList{"zonari", "--platform", "offscreen", "-display", "DISPLAY"} << QByteArray()
        << QByteArray() << QByteArray();
    QTest::newRow("no display at all") << QStringList{"zonari"} << QByteArray() << QByteArray()
                                       << QByteArray("set DISPLAY or WAYLAND_DISPLAY");
}

// The choice is handed back, never put in the environment, where every
// program Zonari starts would inherit it.
void TstStartup::displayPlatform() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, userPlatform);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, missing);

    // Only rows that name a display need the server, so "no display at all" still runs where Xvfb
    // is not installed.
    if (arguments.contains(QStringLiteral("DISPLAY"))) {
        const QString display = xDisplay();
        if (display.isEmpty())
            QSKIP("needs Xvfb");
        // The match is case-sensitive, so the "-display" option itself is left as it is.
        arguments.replaceInStrings(QStringLiteral("DISPLAY"), display);
    }
    // A Wayland client with no WAYLAND_DISPLAY still tries a default socket in the runtime folder,
    // which an empty folder rules out. Declared before the environment, so the folder is removed
    // only after XDG_RUNTIME_DIR has been put back.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    EnvironmentFor environment{{"QT_QPA_PLATFORM", userPlatform},
                               {"DISPLAY", {}},
                               {"WAYLAND_DISPLAY", {}},
                               {"WAYLAND_SOCKET", {}},
                               {"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())}};
    CommandLine line(arguments);
    const DisplayPlatform chosen = chooseDisplayPlatform(line.argc(), line.argv.data());
    QCOMPARE(QByteArray(chosen.name), platform);
    QCOMPARE(QByteArray(chosen.missing), missing);
    // QByteArray's == treats null and empty as equal, so whether the variable is set needs a check
    // of its own beside the comparison of its value.
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !userPlatform.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), userPlatform);
}

// The option goes directly after the program's name, ahead of all the user gave.
void TstStartup::platformArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QStringList>("handed");
    QTest::newRow("X11 chosen") << QStringList{"zonari"} << QByteArray("xcb")
                                << QStringList{"zonari", "-platform", "xcb"};
    QTest::newRow("before the user's arguments")
        << QStringList{"zonari", "/AUTOSTART", "-display", ":1"} << QByteArray("wayland")
        << QStringList{"zonari", "-platform", "wayland", "/AUTOSTART", "-display", ":1"};
    // Appended at the end it would give "-platform -platform xcb", where the user's option takes
    // the second "-platform" as its value.
    QTest::newRow("where no option of the user's takes it for its value")
        << QStringList{"zonari", "-platform"} << QByteArray("xcb")
        << QStringList{"zonari", "-platform", "xcb", "-platform"};
    QTest::newRow("none chosen") << QStringList{"zonari", "/AUTOSTART"} << QByteArray()
                                 << QStringList{"zonari", "/AUTOSTART"};
}

void TstStartup::platformArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);
    QFETCH(QStringList, handed);

    CommandLine line(arguments);
    // A copy of the pointers, to show at the end that the caller's array was neither reordered nor
    // extended.
    const std::vector<char*> given = line.argv;
    // constData() of a null QByteArray points to an empty string and is not null, so "none chosen"
    // has to be passed as nullptr explicitly.
    PlatformArguments qtArguments(line.argc(), line.argv.data(),
                                  platform.isNull() ? nullptr : platform.constData());
    QStringList seen;
    for (int i = 0; i < qtArguments.argc(); ++i)
        seen << QString::fromLocal8Bit(qtArguments.argv()[i]);
    QCOMPARE(seen, handed);
    QCOMPARE(qtArguments.argv()[qtArguments.argc()], nullptr);
    QVERIFY(line.argv == given);
}

// The caption changes city at every check, two ticks apart: New York City, London, then New York
// City again, so the third check shows that the cycle wraps round.
void TstStartup::minimizedStartThenTicks() {
    Program p;
    p.zonari->Main(QStringLiteral("/AUTOSTART"));
    p.zonari->tick().tick();
    QCOMPARE(p.window().windowTitle(), QStringLiteral("New York City 9:05"));
    p.zonari->tick().tick();
    QCOMPARE(p.window().windowTitle(), QStringLiteral("London 14:05"));
    p.zonari->tick().tick();
    QCOMPARE(p.window().windowTitle(), QStringLiteral("New York City 9:05"));
}

void TstStartup::minimizedStartRestoresCentred() {
    Program p;
    // Taken before Main minimizes the window, as the place it must return to.
    const QPoint centred = p.window().pos();
    p.zonari->Main(QStringLiteral("/autostart"));
    p.window().showNormal();
    QCOMPARE(p.window().windowTitle(), QStringLiteral("Zonari"));
    QCOMPARE(p.window().pos(), centred);
    QCOMPARE(p.label("lblTid3"), QStringLiteral(":05"));
}

// With no settings given, Main leaves a ZONARI.INI in the working directory that matches
// DefaultFile byte for byte, and the two menu entries carry the default cities.
void TstStartup::noSettingsFileStartsWithDefaults() {
    Program p;
    p.zonari->Main(QString());
    QFile file(QStringLiteral("ZONARI.INI"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), DefaultFile);
    QCOMPARE(p.state.zoneCode, 0);
    QCOMPARE(p.entry("mnu2")->text(), QStringLiteral("Change London"));
    QCOMPARE(p.entry("mnu3")->text(), QStringLiteral("Change New York City"));
}

// The zone is read before the first computation: with Zone=1 the local hour
// is Central European Time, Tokyo eight hours ahead and Cairo one.
void TstStartup::settingsFileCities() {
    // From 14 o'clock, Tokyo is 14 + 8 = 22 and Cairo 14 + 1 = 15. Had zone 0 still been in force,
    // both would come out an hour later, since London is an hour behind Central European Time.
    Program p("[General Settings]\r\nZone=1\r\n24h\r\n \r\n[Default Cities]\r\nTokyo\r\nCairo\r\n");
    p.zonari->Main(QString());
    QCOMPARE(p.label("city1"), QStringLiteral("Tokyo"));
    QCOMPARE(p.label("lblTid1"), QStringLiteral("22"));
    QCOMPARE(p.label("city2"), QStringLiteral("Cairo"));
    QCOMPARE(p.label("lblTid2"), QStringLiteral("15"));
    QCOMPARE(p.entry("mnu2")->text(), QStringLiteral("Change Tokyo"));
    QCOMPARE(p.entry("mnu3")->text(), QStringLiteral("Change Cairo"));
    QCOMPARE(p.state.cycleState, 0);
}

// Half the room left on each axis, rounded towards zero: (1024 - 313) / 2 = 355.5 gives 355, and
// (800 - 1001) / 2 = -100.5 gives -100, not -101. A window larger than the screen thus gets a
// negative position and sticks out on both sides.
void TstStartup::centredPosition_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("even room") << QSize(1000, 800) << QSize(200, 100) << QPoint(400, 350);
    QTest::newRow("odd room drops the half pixel")
        << QSize(1024, 768) << QSize(313, 105) << QPoint(355, 331);
    QTest::newRow("same size as the screen") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
    QTest::newRow("wider than the screen")
        << QSize(800, 600) << QSize(1001, 100) << QPoint(-100, 250);
    QTest::newRow("taller than the screen")
        << QSize(800, 600) << QSize(200, 640) << QPoint(300, -20);
}

void TstStartup::centredPosition() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, position);
    QCOMPARE(::centredPosition(screen, window), position);
}

// All rows format the same moment, 14:05:09, so only the locale makes the difference.
void TstStartup::localTimeText_data() {
    QTest::addColumn<QByteArray>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("twelveHour");

    QTest::newRow("C") << QByteArray("C") << "14:05:09" << false;
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << "02:05:09 PM" << true;
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << "14:05:09" << false;
    QTest::newRow("ja_JP, wide text")
        << QByteArray("ja_JP.UTF-8") << QString::fromUtf8("14時05分09秒") << false;
    QTest::newRow("en_US, Latin-9 codeset")
        << QByteArray("en_US.ISO-8859-15") << "02:05:09 PM" << true;
}

void TstStartup::localTimeText() {
    QFETCH(QByteArray, localeName);
    QFETCH(QString, text);
    QFETCH(bool, twelveHour);

    // newlocale returns null for a locale the system does not have; that row is then skipped, not
    // failed.
    locale_t loc = newlocale(LC_ALL_MASK, localeName.constData(), locale_t{});
    if (!loc)
        QSKIP("locale not installed");
    // The locale is freed before the sample is looked at, so the sample must hold nothing that
    // depends on it.
    const TimeSample sample = formatLocalTime(at(14, 5, 9), loc);
    freelocale(loc);
    QCOMPARE(sample.text, text);
    QVERIFY(sample.clock.known);
    QCOMPARE(sample.clock.twelveHour, twelveHour);
}

// The source keeps what a long-time format says of the hour between samples;
// each locale in turn must still be read by its own format, never by the one
// before it.
void TstStartup::localTimeFollowsEachLocale() {
    // hourAt is the index in the text at which the hour begins: 4 after "kl. ", 0 where the text
    // opens with it.
    struct Step {
        const char* locale;
        bool twelveHour;
        qsizetype hourAt;
    };
    // nb_NO writes "kl. " before its hour; en_US opens %r into a 12-hour time.
    const Step steps[] = {
        {"C", false, 0},           {"nb_NO.UTF-8", false, 4}, {"en_US.UTF-8", true, 0},
        {"nb_NO.UTF-8", false, 4}, {"ko_KR.UTF-8", false, 0}, {"C", false, 0},
    };
    // The order matters: neighbouring steps differ in hourAt or twelveHour except for the last
    // two, and C and nb_NO come up twice, so a reading kept from the step before shows up as a
    // mismatch.
    for (const Step& step : steps) {
        locale_t loc = newlocale(LC_ALL_MASK, step.locale, locale_t{});
        // One missing locale ends the whole function as skipped, with the steps after it not run.
        if (!loc)
            QSKIP(qPrintable(
                QStringLiteral("locale %1 not installed").arg(QLatin1String(step.locale))));
        const TimeSample sample = formatLocalTime(at(14, 5, 9), loc);
        freelocale(loc);
        QVERIFY2(sample.clock.twelveHour == step.twelveHour, step.locale);
        QVERIFY2(sample.clock.hourAt == step.hourAt,
                 qPrintable(QStringLiteral("%1: hour at %2 in \"%3\"")
                                .arg(QLatin1String(step.locale))
                                .arg(sample.clock.hourAt)
                                .arg(sample.text)));
    }
}

// The second check is needed because an empty ZONARI_VERSION would match an empty application
// version and pass the first.
void TstStartup::versionOfTheProgram() {
    Program program;
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(ZONARI_VERSION));
    QVERIFY(!QCoreApplication::applicationVersion().isEmpty());
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
