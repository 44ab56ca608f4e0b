// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <thread>

// Reads the desktop's font configuration on a thread of its own while the
// main thread starts Qt and connects to the display. The first font a window
// asks for has Qt read that configuration (fontconfig's FcInit), the largest
// single step of starting up, and one that needs nothing of Qt's; read
// beside the connection, it is ready when the main window wants its face,
// and Qt's own FcInit finds it done. Made before QApplication, while the
// program has no other thread; wait() returns once the configuration is
// read, and the object waits for it at the latest as it goes.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void wait();

private:
    std::thread reader_;
};

// The environment with DESKTOP_STARTUP_ID, WAYLAND_SOCKET and
// XDG_ACTIVATION_TOKEN moved to its end, the other entries in their order: a
// new array, ended by a null entry, of the same strings.
char** startupVariablesLast(char* const* environment);

// Makes the process's environment that array (FontWarmUp does, before its
// thread starts). Qt's X11 platform takes the startup id out of the
// environment as QApplication is made, the Wayland client library the
// socket; taking an entry out moves every later one down a place, so that a
// reader on another thread (fontconfig looking up HOME) could step over a
// variable and never find it. Taking out the last entries moves no other.
// Nothing else adds or takes out a variable while QApplication is made: so
// found with Qt 6.4 on Debian 12 (its libraries and platform plugins, the GTK
// platform theme, D-Bus and the Wayland client library) and with Qt 6.8 on
// Debian 13 (on X11 and on Wayland, watched as it starts).
void keepStartupVariablesLast();
