// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/x11connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

// After Qt's headers: Xlib's macros (None, Bool) would clash with them.
#include <X11/Xlib.h>

namespace {

// Finds Qt's X11 interface afresh on each call, null unless the platform is xcb, and both the
// connection getter and the Xlib flush pass that null on as nothing to do. Property reads use
// their caller's connection instead and block for one round trip.
const QNativeInterface::QX11Application* x11Application() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

} // namespace

xcb_connection_t* x11Connection() {
    const auto* x11 = x11Application();
    return x11 ? x11->connection() : nullptr;
}

void flushXlibRequests() {
    const auto* x11 = x11Application();
    if (Display* display = x11 ? x11->display() : nullptr)
        XFlush(display);
}

std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, std::uint32_t window,
                                          std::uint32_t property, std::uint32_t type,
                                          std::uint32_t length) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, length);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<std::uint32_t> values;
    // A property of another type comes back with its real format but no value bytes, so even at
    // format 32 it yields an empty list.
    if (reply && reply->format == 32) {
        const auto* begin = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The reply's length is in bytes: four values give 16, and 16 / 4 is 4.
        values.assign(begin, begin + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}
