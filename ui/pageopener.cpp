// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/pageopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

// xdg-open that finds no program for a page says so at once. One that has
// found one either returns at once too (gio, kde-open, exo-open start the
// viewer and leave) or runs the viewer itself and returns only when the
// viewer ends, perhaps much later and with any status.
constexpr std::chrono::milliseconds OpenerWait{10000};

} // namespace

QPointer<QProcess> openPageWith(const QString& opener, const QString& page,
                                std::chrono::milliseconds wait, PageOutcome outcome) {
    // Told once: by the opener's end or by the wait, whichever comes first.
    auto pending = std::make_shared<PageOutcome>(std::move(outcome));
    const auto settle = [pending](bool opened) {
        if (*pending)
            std::exchange(*pending, nullptr)(opened);
    };

    // Belongs to no object: one that ended the program with it would kill
    // the opener, and with it a viewer it runs. It goes once the opener ends.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({page});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, settle](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // a crash ends in finished() too
                         settle(false);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, settle](int code, QProcess::ExitStatus status) {
                         settle(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QTimer::singleShot(wait, process, [settle] { settle(true); });
    process->start();
    return process;
}

void openPageOnDesktop(const QString& page, PageOutcome outcome) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        openPageWith(opener, page, OpenerWait, std::move(outcome));
        return;
    }
    // Qt starts the browser it finds without waiting, so false here is
    // only "no browser found".
    outcome(QDesktopServices::openUrl(QUrl::fromLocalFile(page)));
}
