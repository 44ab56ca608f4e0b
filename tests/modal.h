// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Steps run inside the modal loop of a dialog, for tests and benchmarks that
// drive the program's dialogs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Runs the steps once a dialog is the active modal window (and carries the
// given object name, when one is given), inside the loop that shows it; the
// opener returns when the dialog is put away. A failed QCOMPARE or QVERIFY
// returns from the steps early, so whatever is still open afterwards is put
// away here: the test goes on to report the failure instead of waiting for
// ever. The watcher is a timer of the owner's and ends with it; each watcher
// is a timer of its own, so steps that open a further modal window still let
// the next watcher run.
inline void whenModal(QObject* owner, const QString& name, std::function<void(QWidget*)> steps) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || (!name.isEmpty() && modal->objectName() != name))
            return;
        timer->stop();
        const QPointer<QWidget> dialog = modal;
        steps(modal);
        // done() rather than reject(): the program's dialogs bind nothing to Escape.
        if (dialog && dialog->isVisible()) {
            if (auto* asDialog = qobject_cast<QDialog*>(dialog.data()))
                asDialog->done(QDialog::Rejected);
            else
                dialog->hide();
        }
        timer->deleteLater();
    });
    timer->start(10);
}

// The same for whichever dialog the opener shows next.
inline void whenModal(std::function<void(QWidget*)> steps) {
    whenModal(qApp, QString(), std::move(steps));
}
