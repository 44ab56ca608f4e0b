// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/zonechoices.h"
#include "tests/fixtures.h"
#include "ui/helpcommand.h"
#include "ui/pageopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <utility>

namespace {

// Stands in for the desktop and records what help asked of it; nothing real starts.
struct FakeDesktop {
    QString viewerPath; // what PATH lookup finds, empty for none
    // The answer given to an attempt to start the viewer. It matters only once viewerPath is set,
    // because without a viewer no start is expected.
    bool viewerStarts = true;
    bool pageOpens = true; // whether a browser takes the page
    // These lists keep the calls in order, so a test can check both what help asked for and how
    // often.
    QStringList lookedUp;
    QList<std::pair<QString, QStringList>> started;
    QStringList opened;
    QList<HelpFailure> failures;

    // The callbacks hold a pointer to this object, so it must outlive the launcher and stay where
    // it is. They read the settings above at call time, not when the launcher is made.
    HelpLauncher launcher() {
        return {
            [this](const QString& name) {
                lookedUp << name;
                return viewerPath;
            },
            [this](const QString& program, const QStringList& arguments) {
                started.append({program, arguments});
                return viewerStarts;
            },
            [this](const QString& page, const PageOutcome& outcome) {
                opened << page;
                // The outcome is reported before the call returns, so tests can check failures
                // right after startHelp without running an event loop.
                outcome(pageOpens);
            },
        };
    }
    HelpFailed failed() {
        return [this](const HelpFailure& failure) { failures << failure; };
    }
};

// A file that cannot be opened gives the same empty result as an empty file, so compare against
// text that is not empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sourceHelpPage() {
    return QFINDTESTDATA("../resources/help/index.html");
}

} // namespace

// The class has no fields, so no test depends on another having run. Qt Test calls openerOutcome
// once for each row that openerOutcome_data adds.
class TstHelpCommand : public QObject {
    Q_OBJECT

private slots:
    void startsTheViewerOnEveryCall();
    void opensTheHelpPageWithoutTheViewer();
    void opensTheHelpPageWhenTheViewerFailsToStart();
    void reportsAPageNothingOpened();
    void reportsAMissingPage();
    void openerOutcome_data();
    void openerOutcome();
    void findsThePageOfARelocatedInstall();
    void findsThePageInTheBuildTree();
    void helpPageCoversWhatTheDialogsPointTo();
};

void TstHelpCommand::startsTheViewerOnEveryCall() {
    FakeDesktop desktop;
    desktop.viewerPath = QStringLiteral("/opt/windows/winhlp32.exe");
    const HelpLauncher launcher = desktop.launcher();
    startHelp(launcher, desktop.failed());
    startHelp(launcher, desktop.failed());

    // value(0) gives an empty string if nothing was looked up, so the test fails here instead of
    // asserting on a bad index.
    QCOMPARE(desktop.lookedUp.value(0), QStringLiteral("winhlp32.exe"));
    // The start must use the full path the lookup returned, not the bare name that was looked up.
    const std::pair<QString, QStringList> expected{desktop.viewerPath,
                                                   {QStringLiteral("zonari.hlp")}};
    QCOMPARE(desktop.started.size(), 2);
    QVERIFY(desktop.started.at(0) == expected);
    QVERIFY(desktop.started.at(1) == expected);
    QVERIFY(desktop.opened.isEmpty());
    QVERIFY(desktop.failures.isEmpty());
}

// viewerPath stays empty, which is how the lookup says there is no viewer. The page must then open
// on both calls, and the same page each time.
void TstHelpCommand::opensTheHelpPageWithoutTheViewer() {
    FakeDesktop desktop;
    const HelpLauncher launcher = desktop.launcher();
    startHelp(launcher, desktop.failed());
    startHelp(launcher, desktop.failed());

    QVERIFY(desktop.started.isEmpty());
    QCOMPARE(desktop.opened.size(), 2);
    const QString page = desktop.opened.at(0);
    QVERIFY(QFileInfo(page).isAbsolute());
    QCOMPARE(QFileInfo(page).fileName(), QStringLiteral("index.html"));
    // The fake opens nothing, so only this check shows that the path leads to a real file.
    QVERIFY(QFileInfo(page).isFile());
    QCOMPARE(desktop.opened.at(1), page);
    QVERIFY(desktop.failures.isEmpty());
}

void TstHelpCommand::opensTheHelpPageWhenTheViewerFailsToStart() {
    FakeDesktop desktop;
    desktop.viewerPath = QStringLiteral("/usr/bin/winhlp32.exe");
    desktop.viewerStarts = false;
    startHelp(desktop.launcher(), desktop.failed());

    // One failed start leads straight to the page: the viewer is not tried again, and the failure
    // is not reported because the page did open.
    QCOMPARE(desktop.started.size(), 1);
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY(QFileInfo(desktop.opened.at(0)).isFile());
    QVERIFY(desktop.failures.isEmpty());
}

void TstHelpCommand::reportsAPageNothingOpened() {
    FakeDesktop desktop;
    desktop.pageOpens = false;
    startHelp(desktop.launcher(), desktop.failed());

    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.failures.size(), 1);
    // The page was found but nothing took it, which must be told apart from a page that is not on
    // disk.
    QVERIFY(!desktop.failures.at(0).pageMissing);
    QCOMPARE(desktop.failures.at(0).page, desktop.opened.at(0));
}

void TstHelpCommand::reportsAMissingPage() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // The search also looks outside the folder it is given, so an empty folder alone does not make
    // the page missing.
    if (!findHelpPage(bin.path()).isEmpty())
        QSKIP("Zonari's help page is installed at the install prefix of this build");
    FakeDesktop desktop;
    startHelp(desktop.launcher(), desktop.failed(), bin.path());

    QVERIFY(desktop.opened.isEmpty());
    QCOMPARE(desktop.failures.size(), 1);
    QVERIFY(desktop.failures.at(0).pageMissing);
    // Where this program's install keeps it: beside its folder.
    QCOMPARE(desktop.failures.at(0).page, helpPageCandidates(bin.path()).first());
}

void TstHelpCommand::openerOutcome_data() {
    QTest::addColumn<QByteArray>("lines"); // empty: there is no opener to start
    QTest::addColumn<bool>("opened");

    QTest::newRow("ends with 0") << QByteArray("exit 0") << true;
    QTest::newRow("finds no program (3)") << QByteArray("exit 3") << false;
    QTest::newRow("the viewer failed (4)") << QByteArray("exit 4") << false;
    // The shell kills itself by its own process id, so the opener ends by a signal and not with an
    // exit code.
    QTest::newRow("killed") << QByteArray("kill -9 $$") << false;
    QTest::newRow("cannot be started") << QByteArray() << false;
    // A viewer run in the foreground took the page; how it ends, much later,
    // is no news about the page.
    QTest::newRow("runs its viewer past the wait")
        << QByteArray("while [ ! -e \"$0.go\" ]; do sleep 0.02; done\nexit 1") << true;
}

void TstHelpCommand::openerOutcome() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, opened);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString opener =
        lines.isEmpty() ? dir.filePath(QStringLiteral("none")) : writeOpener(dir.path(), lines);
    QVERIFY(!opener.isEmpty());
    // One argument, taken as it is: no shell ever reads it.
    const QString marker = dir.filePath(QStringLiteral("shell-ran"));
    // The spaces, quotes, semicolon and command substitution are deliberate: a shell that
    // evaluated this name would run touch and create the marker file.
    const QString page =
        dir.filePath(QStringLiteral("help page $(touch %1) 'a'; b.html").arg(marker));
    // The row is recognised by its tag, so a new tag must keep these words.
    const bool pastTheWait = QByteArray(QTest::currentDataTag()).contains("past the wait");
    // 100 ms runs out while the looping opener still waits. The other rows get 30 seconds, far
    // beyond the 5 seconds allowed below, so their outcome must come from the process itself and
    // not from the wait running out.
    const std::chrono::milliseconds wait{pastTheWait ? 100 : 30000};

    QList<bool> outcomes;
    // QPointer turns null when the process object is deleted, which lets the test watch for its
    // removal without owning it.
    const QPointer<QProcess> process =
        openPageWith(opener, page, wait, [&](bool result) { outcomes << result; });
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 5000);
    QCOMPARE(outcomes.at(0), opened);
    if (pastTheWait) {
        QVERIFY(process);
        // The script loops until this file stands beside it, then exits with 1. That late failure
        // must not change the success already reported.
        QFile go(opener + QStringLiteral(".go"));
        QVERIFY(go.open(QIODevice::WriteOnly));
    }
    // The opener's process goes once it has ended, and tells nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(process.isNull(), 5000);
    QCOMPARE(outcomes.size(), 1);
    // The record holds the argument count and then the page path unchanged. Without an opener
    // there is no record to read.
    if (!lines.isEmpty())
        QCOMPARE(fileBytes(opener + QStringLiteral(".args")), "1\n" + page.toUtf8() + "\n");
    QVERIFY(!QFile::exists(marker));
}

void TstHelpCommand::findsThePageOfARelocatedInstall() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/zonari/help")));
    const QString installed = prefix.filePath(QStringLiteral("share/zonari/help/index.html"));
    QFile page(installed);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();

    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QFileInfo(findHelpPage(bin)).canonicalFilePath(),
             QFileInfo(installed).canonicalFilePath());
    // The install's own page must come first among the candidates, already in cleaned form, since
    // this compares plain text.
    QCOMPARE(helpPageCandidates(bin).first(), QDir::cleanPath(installed));
}

void TstHelpCommand::findsThePageInTheBuildTree() {
    QFile source(sourceHelpPage());
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The build tree lays the page out beside the programs as an install
    // does, so a program run from there finds it without a source path.
    QFile found(findHelpPage(QCoreApplication::applicationDirPath()));
    QVERIFY2(found.open(QIODevice::ReadOnly), qPrintable(found.fileName()));
    // Comparing the contents also catches an outdated copy in the build tree.
    QCOMPARE(found.readAll(), source.readAll());

    // This is the help folder alone, not the whole source tree, so a build folder inside the
    // source tree does not fail the check.
    const QString sourceTree = QFileInfo(sourceHelpPage()).canonicalPath();
    for (const QString& candidate : helpPageCandidates(QCoreApplication::applicationDirPath()))
        QVERIFY2(!candidate.startsWith(sourceTree), qPrintable(candidate));
}

void TstHelpCommand::helpPageCoversWhatTheDialogsPointTo() {
    QFile file(sourceHelpPage());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    QVERIFY(page.contains(QStringLiteral(">Using Zonari</h2>")));
    for (const ZoneChoice& zone : ZoneChoices) {
        // The length is passed along, so the text need not end in a null character.
        const QString label = QString::fromLatin1(zone.label.data(), qsizetype(zone.label.size()));
        const QString line =
            QString::fromLatin1(zone.zoneLine.data(), qsizetype(zone.zoneLine.size()));
        // The match is exact: an attribute on the cell or a space around the text would fail it.
        QVERIFY2(page.contains(QStringLiteral("<td>") + label + QStringLiteral("</td>")),
                 qPrintable(label));
        QVERIFY2(page.contains(QStringLiteral("<td>") + line + QStringLiteral("</td>")),
                 qPrintable(line));
    }
    // The settings file as the program writes it by default, line for line.
    QVERIFY(page.contains(QStringLiteral("[General Settings]\nZone=0\n12h\n\n"
                                         "[Default Cities]\nLondon\nNew York City\n")));
    QVERIFY(page.contains(QStringLiteral("/AUTOSTART")));
    // The page stands alone: nothing runs and nothing is fetched.
    QVERIFY(!page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    QVERIFY(!page.contains(QStringLiteral("src="), Qt::CaseInsensitive));
    QVERIFY(!page.contains(QStringLiteral("<link"), Qt::CaseInsensitive));
}

// No window is needed, so the tests run without a display; the core application still provides the
// event loop that QProcess and the waits rely on.
QTEST_GUILESS_MAIN(TstHelpCommand)
#include "tst_helpcommand.moc"
