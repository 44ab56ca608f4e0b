// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// The connection of Qt's X11 platform, for the few requests Zonari makes
// itself below Qt's windows; none on any other platform (offscreen, Wayland).
xcb_connection_t* x11Connection();

// Sends the requests Qt's X11 platform left in Xlib's buffer (it writes a
// window's WM_NAME through Xlib, and Qt's own flush is xcb's), which would
// otherwise wait for the process's next request; nothing elsewhere.
void flushXlibRequests();

// The 32-bit values of a window's property of the given type, at most
// `length` of them; none where it is not set, has another type or format.
std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, std::uint32_t window,
                                          std::uint32_t property, std::uint32_t type,
                                          std::uint32_t length);
