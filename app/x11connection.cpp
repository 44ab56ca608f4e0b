// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/x11connection.h"

#include <QGuiApplication>

// After Qt's headers: Xlib's macros (None, Bool) would clash with them.
#include <X11/Xlib.h>

namespace {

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
