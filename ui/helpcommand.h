// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What starting help needs from the desktop, so that tests can stand in for it.
struct HelpLauncher {
    // The full path of a program found on PATH, or empty.
    std::function<QString(const QString&)> findExecutable;
    // Starts a program with its arguments, without a shell and without waiting.
    std::function<bool(const QString&, const QStringList&)> startDetached;
    // Hands a document to the desktop's viewer for it, without waiting.
    std::function<bool(const QUrl&)> openUrl;
};

// The real desktop.
HelpLauncher systemHelpLauncher();

// Help > Contents and F1: the Windows help viewer on zonari.hlp where there is
// one, otherwise Zonari's own help page in the browser. Each call starts it
// afresh; nothing is held and nothing is reported.
void startHelp(const HelpLauncher& launcher);

// Where Zonari's help page may be for a program in the given folder, in the
// order they are tried: beside the program (an install moved elsewhere, or
// the build tree, which lays the page out as an install does), then at the
// install prefix.
QStringList helpPageCandidates(const QString& programDir);

// The first of those that exists, or empty.
QString findHelpPage(const QString& programDir);
