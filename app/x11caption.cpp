// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/x11caption.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

// A minimized Zonari changes its caption every five seconds all day, so what
// one change costs is most of what it costs at all. Through Qt's X11
// platform (Qt 6.4 on Debian 12 and 6.8 on Debian 13 alike) one change is
// three property writes: the icon text and _NET_WM_NAME through xcb, then
// WM_NAME through Xlib, whose buffer Qt's own flush does not push out; it
// goes out only with the next request of anyone in the process, often a
// millisecond later, after the first notifications have woken the program.
// Each write comes back to the window as a property notification, and the
// window manager answers each batch it sees (openbox with
// _NET_WM_VISIBLE_NAME and _NET_WM_VISIBLE_ICON_NAME): seven notifications
// in three or four batches, each batch waking Qt's reader thread and then
// the main thread.
//
// So the change runs with the server grabbed and the window's own
// property-change events deselected:
//   grab, deselect, [Qt's three writes], select again, ungrab, flush.
// The reselection is an xcb request, so Xlib hands its buffer over first and
// WM_NAME goes out before it, inside the grab. The grab makes the whole run
// one step for the server: no other client's request is carried out in
// between, so nothing but the notifications of Zonari's own three writes is
// lost. A window manager minimizing or restoring the window meanwhile waits
// until the window listens again, and Qt hears its WM_STATE as always;
// without the grab such a change would be lost whenever it fell into those
// few microseconds. The window manager answers once, after the
// reselection, and Qt hears that as before.
//
// Qt's own title is set by the change itself, so QWidget::windowTitle(), a
// screen reader's name for the window and every later caption stay exact.

namespace {

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The events Qt selected on the window. Qt selects them when it creates the
// native window and again only when its window flags change, which the main
// window's never do; they are asked once per native window, since asking
// every time would cost a round trip (two more wakeups) per change.
struct Selection {
    xcb_window_t window = XCB_WINDOW_NONE;
    std::uint32_t mask = 0;
};

bool selectedEvents(xcb_connection_t* connection, xcb_window_t window, std::uint32_t* mask) {
    static Selection known;
    if (known.window != window) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        if (!reply)
            return false;
        known = {window, reply->your_event_mask};
        std::free(reply);
    }
    *mask = known.mask;
    return true;
}

} // namespace

void changeCaptionInOneBatch(QWidget& window, const std::function<void()>& change) {
    xcb_connection_t* connection = x11Connection();
    const QWindow* handle = window.windowHandle();
    // No native window yet: Qt writes the caption when it creates one.
    if (!connection || !handle || !handle->handle()) {
        change();
        return;
    }
    const auto native = static_cast<xcb_window_t>(handle->winId());
    std::uint32_t selected = 0;
    if (!selectedEvents(connection, native, &selected) ||
        !(selected & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        change();
        return;
    }
    const std::uint32_t quiet = selected & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_grab_server(connection);
    xcb_change_window_attributes(connection, native, XCB_CW_EVENT_MASK, &quiet);
    change();
    xcb_change_window_attributes(connection, native, XCB_CW_EVENT_MASK, &selected);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}
