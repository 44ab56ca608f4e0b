// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/helpcommand.h"

#include <QPointer>

class QMessageBox;
class QWidget;

// Tells the user that help showed nothing, and where the help page is, as
// text to select and copy into a browser. The message keeps the main window
// from input until it is closed but holds up no one: the request for help
// has long returned when an opener reports that it found no program.
// `shown` is the message while it is open; a second failure meanwhile
// rewrites it instead of stacking another one.
void tellHelpNotShown(QPointer<QMessageBox>& shown, QWidget* parent, const HelpFailure& failure);
