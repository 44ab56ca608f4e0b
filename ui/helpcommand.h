// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/pageopener.h"

#include <QString>
#include <QStringList>

#include <functional>

// What starting help needs from the desktop, so that tests can stand in for it.
struct HelpLauncher {
    // The full path of a program found on PATH, or empty.
    std::function<QString(const QString&)> findExecutable;
    // Starts a program with its arguments, without a shell and without waiting.
    std::function<bool(const QString&, const QStringList&)> startDetached;
    // Hands a local page to the desktop's viewer for it, without waiting for
    // the viewer, and tells, at once or a little later, whether one took it.
    std::function<void(const QString& page, PageOutcome outcome)> openPage;
};

// The real desktop.
HelpLauncher systemHelpLauncher();

// Why help showed nothing, and where the user finds the page by hand.
struct HelpFailure {
    bool pageMissing = false; // else it is there but nothing opened it
    QString page;             // the page, or where it belongs
};
using HelpFailed = std::function<void(const HelpFailure&)>;

// The folder of the running program.
QString programFolder();

// Help > Contents and F1: the Windows help viewer on zonari.hlp where there is
// one, otherwise Zonari's own help page in the browser. Each call starts it
// afresh. Where neither shows anything (no page, or nothing that opens it),
// `failed` is told, at once or a little later.
void startHelp(const HelpLauncher& launcher, const HelpFailed& failed,
               const QString& programDir = programFolder());

// Where Zonari's help page may be for a program in the given folder, in the
// order they are tried: beside the program (an install moved elsewhere, or
// the build tree, which lays the page out as an install does), then at the
// install prefix.
QStringList helpPageCandidates(const QString& programDir);

// The first of those that exists, or empty.
QString findHelpPage(const QString& programDir);
