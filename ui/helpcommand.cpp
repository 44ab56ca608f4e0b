// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/helpcommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Opens the help by the first way that works: the viewer, then an HTML page on disk. startHelp
// starts both through the launcher's functions but looks for the page itself, and calls failed
// when there is none or it does not open.
const QString HelpViewer = QStringLiteral("winhlp32.exe");
const QString HelpFile = QStringLiteral("zonari.hlp");
const QString HelpPage = QStringLiteral("help/index.html");

} // namespace

QString programFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

HelpLauncher systemHelpLauncher() {
    return {
        [](const QString& name) { return QStandardPaths::findExecutable(name); },
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        openPageOnDesktop,
    };
}

QStringList helpPageCandidates(const QString& programDir) {
    QStringList candidates;
    // An empty folder would make this a path from the root, so it is skipped; /opt/z/bin gives
    // /opt/z/share/zonari/help/index.html.
    if (!programDir.isEmpty())
        candidates << programDir + QStringLiteral("/../share/zonari/") + HelpPage;
    // Added in every case, so the list is never empty and startHelp can take its first entry.
    candidates << QStringLiteral(ZONARI_DATA_DIR "/") + HelpPage;
    for (QString& candidate : candidates)
        candidate = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return candidates;
}

QString findHelpPage(const QString& programDir) {
    for (const QString& candidate : helpPageCandidates(programDir)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void startHelp(const HelpLauncher& launcher, const HelpFailed& failed, const QString& programDir) {
    // The viewer resolves the bare file name by its own rules.
    const QString viewer = launcher.findExecutable(HelpViewer);
    // A viewer that is found but does not start falls through to the page.
    if (!viewer.isEmpty() && launcher.startDetached(viewer, {HelpFile}))
        return;

    const QString page = findHelpPage(programDir);
    if (page.isEmpty()) {
        // Where this program's own install keeps it.
        failed({true, helpPageCandidates(programDir).constFirst()});
        return;
    }
    // Captured by value, so the callback still works if it is called after startHelp returns.
    launcher.openPage(page, [failed, page](bool opened) {
        if (!opened)
            failed({false, page});
    });
}
