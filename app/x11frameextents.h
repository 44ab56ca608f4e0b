// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>

#include <chrono>
#include <cstdint>
#include <optional>

class QWidget;
struct xcb_connection_t;

// The frame the window manager will put around a window not yet mapped, as
// it answers _NET_REQUEST_FRAME_EXTENTS (EWMH). Made, it asks; answer() reads
// what the window manager said, waiting for it a bounded time from the
// asking on, so that a window asks first and reads when it is built. The
// window manager frames the window as it is when asked: its flags, and
// whether it can be resized, are set before. Under X11 asking creates the
// window's native window.
class FrameRequest {
public:
    explicit FrameRequest(QWidget& window);

    // None where the platform is not X11, no window manager runs, it does
    // not offer the request, or it does not answer in time.
    std::optional<QMargins> answer() const;

private:
    xcb_connection_t* connection_ = nullptr; // none where nothing was asked
    std::uint32_t window_ = 0;
    std::uint32_t frameExtents_ = 0;
    std::chrono::steady_clock::time_point until_;
};
