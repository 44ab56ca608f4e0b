// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/iconicstart.h"

#include "app/x11connection.h"

#include <QLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// Qt's X11 platform (6.4) keeps a minimized state set before the first show only
// as long as nothing moves or resizes the native window before it is mapped:
// its setGeometry() first puts the native window back into the normal state,
// which rewrites WM_HINTS to NormalState and maps the window at once. Showing
// a window whose QWindow geometry lags behind the widget's does exactly that,
// and the window manager then maps a normal window. So the geometry is handed
// to the native window while it is still in the normal state, and only then
// is the window minimized; the ICCCM initial state is written as well, which
// is what the window manager reads when the window is first mapped. The
// same holds for any resize while the window is minimized, so the main
// window is made at the size its rows' times keep, and start-up filling the
// rows later resizes nothing.

namespace {

// WM_HINTS as ICCCM lays it out: nine 32-bit fields, flags first.
constexpr std::size_t HintsFields = 9;
constexpr std::size_t FlagsField = 0;
constexpr std::size_t InitialStateField = 2;
constexpr std::uint32_t StateHint = 1u << 1;
constexpr std::uint32_t IconicState = 3;

using Hints = std::array<std::uint32_t, HintsFields>;

// The hints Qt has already set (input, window group) stay as they are.
Hints currentHints(xcb_connection_t* connection, xcb_window_t window) {
    const std::vector<std::uint32_t> fields =
        propertyValues(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, HintsFields);
    Hints hints{};
    std::copy_n(fields.begin(), std::min(fields.size(), HintsFields), hints.begin());
    return hints;
}

void setIconicInitialState(xcb_connection_t* connection, xcb_window_t window) {
    Hints hints = currentHints(connection, window);
    hints[FlagsField] |= StateHint;
    hints[InitialStateField] = IconicState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, HintsFields, hints.data());
    xcb_flush(connection);
}

} // namespace

void prepareIconicStart(QWidget& window) {
    const Qt::WindowStates minimized = window.windowState() | Qt::WindowMinimized;
    xcb_connection_t* connection = x11Connection();
    // Elsewhere (offscreen, Wayland) the state set before the first show holds.
    // A window that is already minimized or shown is past the point where the
    // native window could be settled without mapping it.
    if (!connection || !window.isWindow() || window.isVisible() || window.isMinimized()) {
        window.setWindowState(minimized);
        return;
    }

    // Settle the style, the layout and the size as showing would, so that
    // showing changes no geometry.
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();

    const auto native = static_cast<xcb_window_t>(window.winId());
    QWindow* handle = window.windowHandle();
    if (handle && handle->geometry() != window.geometry())
        handle->setGeometry(window.geometry());

    // Qt's own state, so that isMinimized() and the later state changes are right.
    window.setWindowState(minimized);
    setIconicInitialState(connection, native);
}
