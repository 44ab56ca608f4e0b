// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/zonechoices.h"
#include "ui/helpcommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

namespace {

// Stands in for the desktop and records what help asked of it; nothing real starts.
struct FakeDesktop {
    QString viewerPath; // what PATH lookup finds, empty for none
    // The answer given to a start request. Setting it to false imitates a viewer that is found but
    // cannot be run.
    bool viewerStarts = true;
    QStringList lookedUp;
    QList<std::pair<QString, QStringList>> started;
    QList<QUrl> opened;

    // The three functions are, in order, the program lookup, the program start and the opening of
    // a URL. They capture this, so the FakeDesktop must outlive the launcher and must not be moved
    // while it is in use.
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
            [this](const QUrl& url) {
                opened << url;
                return true;
            },
        };
    }
};

// Gives an empty string when the page is not found, so the tests that read it check that the file
// opens before they use its content.
QString sourceHelpPage() {
    return QFINDTESTDATA("../resources/help/index.html");
}

} // namespace

class TstHelpCommand : public QObject {
    Q_OBJECT

private slots:
    void startsTheViewerOnEveryCall();
    void opensTheHelpPageWithoutTheViewer();
    void opensTheHelpPageWhenTheViewerFailsToStart();
    void findsThePageOfARelocatedInstall();
    void findsThePageInTheBuildTree();
    void helpPageCoversWhatTheDialogsPointTo();
};

void TstHelpCommand::startsTheViewerOnEveryCall() {
    FakeDesktop desktop;
    desktop.viewerPath = QStringLiteral("/opt/windows/winhlp32.exe");
    const HelpLauncher launcher = desktop.launcher();
    startHelp(launcher);
    startHelp(launcher);

    // Lookup uses the bare program name, while the start below must use the full path that lookup
    // returned. Calling value(0) gives an empty string rather than an assertion failure if nothing
    // was looked up.
    QCOMPARE(desktop.lookedUp.value(0), QStringLiteral("winhlp32.exe"));
    const std::pair<QString, QStringList> expected{desktop.viewerPath,
                                                   {QStringLiteral("zonari.hlp")}};
    // The size is checked first, so the at() calls below stay in range.
    QCOMPARE(desktop.started.size(), 2);
    QVERIFY(desktop.started.at(0) == expected);
    QVERIFY(desktop.started.at(1) == expected);
    QVERIFY(desktop.opened.isEmpty());
}

// The viewer path is left empty, which the lookup reports as not found. No start may then be
// tried, and each call opens the page again.
void TstHelpCommand::opensTheHelpPageWithoutTheViewer() {
    FakeDesktop desktop;
    const HelpLauncher launcher = desktop.launcher();
    startHelp(launcher);
    startHelp(launcher);

    QVERIFY(desktop.started.isEmpty());
    QCOMPARE(desktop.opened.size(), 2);
    const QUrl page = desktop.opened.at(0);
    QVERIFY(page.isLocalFile());
    QCOMPARE(QFileInfo(page.toLocalFile()).fileName(), QStringLiteral("index.html"));
    // The URL must lead to a file that exists on disk, not merely to one with the right name.
    QVERIFY(QFileInfo(page.toLocalFile()).isFile());
    QCOMPARE(desktop.opened.at(1), page);
}

void TstHelpCommand::opensTheHelpPageWhenTheViewerFailsToStart() {
    FakeDesktop desktop;
    desktop.viewerPath = QStringLiteral("/usr/bin/winhlp32.exe");
    desktop.viewerStarts = false;
    startHelp(desktop.launcher());

    // The start was tried once and refused, and the page is then opened in the same call, so the
    // user still gets help.
    QCOMPARE(desktop.started.size(), 1);
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY(QFileInfo(desktop.opened.at(0).toLocalFile()).isFile());
}

// Builds a small install below a temporary prefix and passes its bin directory, so the page must
// be found relative to the program and not through a fixed path.
void TstHelpCommand::findsThePageOfARelocatedInstall() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/zonari/help")));
    const QString installed = prefix.filePath(QStringLiteral("share/zonari/help/index.html"));
    QFile page(installed);
    QVERIFY(page.open(QIODevice::WriteOnly));
    // An empty file will do, because the lookup depends on the page being there and not on its
    // content.
    page.close();

    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // Both sides are made canonical, so a symbolic link in the temporary path or a dot-dot step
    // from bin to share cannot make equal files look different.
    QCOMPARE(QFileInfo(findHelpPage(bin)).canonicalFilePath(),
             QFileInfo(installed).canonicalFilePath());
    // The installed location comes first among the candidates and is already cleaned: for
    // prefix/bin it is prefix/share/zonari/help/index.html.
    QCOMPARE(helpPageCandidates(bin).first(), QDir::cleanPath(installed));
}

void TstHelpCommand::findsThePageInTheBuildTree() {
    QFile source(sourceHelpPage());
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The build tree lays the page out beside the programs as an install
    // does, so a program run from there finds it without a source path.
    QFile found(findHelpPage(QCoreApplication::applicationDirPath()));
    QVERIFY2(found.open(QIODevice::ReadOnly), qPrintable(found.fileName()));
    // The contents are compared, so an outdated copy in the build tree fails as well as a missing
    // one.
    QCOMPARE(found.readAll(), source.readAll());

    // No candidate may lie in the source directory; otherwise the lookup could succeed here and
    // fail on a computer without the sources.
    const QString sourceTree = QFileInfo(sourceHelpPage()).canonicalPath();
    for (const QString& candidate : helpPageCandidates(QCoreApplication::applicationDirPath()))
        QVERIFY2(!candidate.startsWith(sourceTree), qPrintable(candidate));
}

void TstHelpCommand::helpPageCoversWhatTheDialogsPointTo() {
    QFile file(sourceHelpPage());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    QVERIFY(page.contains(QStringLiteral(">Using Zonari</h2>")));
    // Looping over the program's own table means that a zone added there fails this test until the
    // help page lists it.
    for (const ZoneChoice& zone : ZoneChoices) {
        // Built from pointer and length, so the text does not need a terminating null.
        const QString label = QString::fromLatin1(zone.label.data(), qsizetype(zone.label.size()));
        const QString line =
            QString::fromLatin1(zone.zoneLine.data(), qsizetype(zone.zoneLine.size()));
        // The surrounding cell tags demand a whole cell, so a label that is merely part of a
        // longer one does not count.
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

// The fake desktop takes over lookup, start and opening, so no graphical application is needed.
QTEST_GUILESS_MAIN(TstHelpCommand)
#include "tst_helpcommand.moc"
