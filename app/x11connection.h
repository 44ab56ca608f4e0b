// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

struct xcb_connection_t;

// The connection of Qt's X11 platform, for the few requests Zonari makes
// itself below Qt's windows; none on any other platform (offscreen, Wayland).
xcb_connection_t* x11Connection();
