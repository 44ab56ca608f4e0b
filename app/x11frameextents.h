// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame the window manager will put around a window not yet mapped, as
// it answers _NET_REQUEST_FRAME_EXTENTS (EWMH); none where the platform is
// not X11, no window manager runs, it does not offer the request, or it does
// not answer in time. Under X11 it creates the window's native window, to
// ask about it.
std::optional<QMargins> frameFromWindowManager(QWidget& window);
