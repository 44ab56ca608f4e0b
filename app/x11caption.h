// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QWidget;

// Runs `change`, a change of the window's caption through Qt, so that the X
// server takes all of its writes at once and tells the window nothing of
// its own writes. Elsewhere than on X11 it only runs the change.
void changeCaptionInOneBatch(QWidget& window, const std::function<void()>& change);
