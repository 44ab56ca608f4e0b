// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/helpcommand.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Starts help by trying the help viewer first and falling back to the first help page found on
// disk. Calls to the desktop go through the launcher's functions, while the page search reads the
// file system directly.
const QString HelpViewer = QStringLiteral("winhlp32.exe");
const QString HelpFile = QStringLiteral("zonari.hlp");
const QString HelpPage = QStringLiteral("help/index.html");

QString programDir() {
    // applicationDirPath needs an application object; without one the empty result makes
    // helpPageCandidates leave out the folder beside the program.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

HelpLauncher systemHelpLauncher() {
    return {
        [](const QString& name) { return QStandardPaths::findExecutable(name); },
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
    };
}

QStringList helpPageCandidates(const QString& programDir) {
    QStringList candidates;
    if (!programDir.isEmpty())
        candidates << programDir + QStringLiteral("/../share/zonari/") + HelpPage;
    candidates << QStringLiteral(ZONARI_DATA_DIR "/") + HelpPage;
    // Made absolute and freed of "..": a program in /opt/z/bin gives
    // /opt/z/share/zonari/help/index.html.
    for (QString& candidate : candidates)
        candidate = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return candidates;
}

QString findHelpPage(const QString& programDir) {
    for (const QString& candidate : helpPageCandidates(programDir)) {
        // A folder of that name does not count, and the search goes on.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void startHelp(const HelpLauncher& launcher) {
    // The viewer resolves the bare file name by its own rules.
    const QString viewer = launcher.findExecutable(HelpViewer);
    // A viewer that is found but fails to start also falls through to the page.
    if (!viewer.isEmpty() && launcher.startDetached(viewer, {HelpFile}))
        return;

    const QString page = findHelpPage(programDir());
    if (!page.isEmpty())
        launcher.openUrl(QUrl::fromLocalFile(page));
}
