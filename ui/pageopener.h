// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class QProcess;

// Told once whether a page went to a viewer: false where nothing took it.
using PageOutcome = std::function<void(bool opened)>;

// Runs an opener (xdg-open) on one local page, the path as its one
// argument and no shell in between, without waiting for it. The outcome is
// false where the opener cannot be started, or ends within `wait` with a
// status other than 0 (xdg-open's "no program found" is 3); it is true where
// it ends with 0, or is still running after `wait`, which is a viewer it
// runs in the foreground that took the page. The opener is never stopped,
// not even when the program ends; its own messages go to standard error.
// Returned is the opener's process, which deletes itself once it has ended.
QPointer<QProcess> openPageWith(const QString& opener, const QString& page,
                                std::chrono::milliseconds wait, PageOutcome outcome);

// The desktop's way to open a page: xdg-open from PATH, waited for up to
// ten seconds as above; without xdg-open, Qt's own search for a browser
// ($BROWSER, Firefox and the like), which tells only whether it found one.
void openPageOnDesktop(const QString& page, PageOutcome outcome);
